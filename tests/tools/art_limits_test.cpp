// What the art tool refuses of the recipes a designer writes or is sent: names that would
// write outside the data folder, and sizes, counts and nesting far past anything the
// game's pictures have, each with a line that says what is wrong.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "tools/art/atlas_writer.h"
#include "tools/art/expr.h"
#include "tools/art/recipe.h"

namespace quop {
namespace {

namespace fs = std::filesystem;

template <class Error, class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "accepted";
}

TEST(ArtRecipeLimits, NamesThatLeaveTheDataAndSizesPastAnyPictureAreRefused) {
  const fs::path root = fs::temp_directory_path();
  struct Case {
    const char* recipe;
    const char* error;
  } cases[] = {
      {"{atlas: a, pictures: [{name: ../../outside}]}", "names stay inside the data"},
      {"{atlas: /tmp/quop-atlas, pictures: [{name: p}]}", "is an absolute path"},
      {"{atlas: a, pictures: [{name: p, standalone: ../p.png, draw: []}]}",
       "names stay inside the data"},
      {"{atlas: a, pictures: [{name: p, draw: []}], aliases: {/tmp/q: p}}", "is an absolute path"},
      {"{atlas: a, pictures: [{name: p, draw: []}], copies: {../c.yaml: x}}",
       "names stay inside the data"},
      {"{atlas: a, pictures: [{name: p, size: [100000, 10]}]}", "at most 8192 pixels"},
      {"{atlas: a, pictures: [{name: p, size: [0, 10]}]}", "above 0"},
      {"{atlas: a, pictures: [{name: p, frames: 1e12, draw: []}]}",
       "'frames' must be from 1 to 1024"},
      {"{atlas: a, pages: 1000000000, pictures: [{name: p}]}", "'pages' must be from 1 to 64"},
      {"{atlas: a, pictures: [{name: p, supersample: 64, draw: []}]}",
       "'supersample' must be from 1 to 8"},
      {"{atlas: a, pictures: [{name: 'p{k}', foreach: {k: 1..2000000000}}]}",
       "foreach takes at most 10000 values"},
  };
  for (const Case& c : cases)
    EXPECT_NE(errorOf<art::RecipeError>([&] { art::parseRecipe(c.recipe, root); }).find(c.error),
              std::string::npos)
        << c.recipe;
}

// Aliases of aliases: a few lines standing for 10^10 values, which a foreach copied out in
// full (tens of seconds and gigabytes).
TEST(ArtRecipeLimits, AliasesRepeatingAliasesAreRefusedAtOnce) {
  std::string recipe = "atlas: a\ndefs:\n  l0: &l0 [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n";
  for (int i = 1; i < 10; ++i) {
    recipe += "  l" + std::to_string(i) + ": &l" + std::to_string(i) + " [";
    for (int k = 0; k < 10; ++k) recipe += (k ? ", *l" : "*l") + std::to_string(i - 1);
    recipe += "]\n";
  }
  recipe += "pictures:\n  - {name: 'p{k}', foreach: {k: [1, 2]}, draw: *l9}\n";
  EXPECT_NE(errorOf<art::RecipeError>([&] {
              art::parseRecipe(recipe, fs::temp_directory_path());
            }).find("aliases repeating aliases"),
            std::string::npos);
}

// What an entry stands for is counted before it is copied, its foreach copies included: an
// entry of 90,000 values repeated for 9,999 values took minutes, and a list holding itself
// recursed until the stack ran out. The recipe's entries are counted together too: each under
// its own limit, a few of them made tens of thousands of pictures (or millions of frames).
TEST(ArtRecipeLimits, EntriesStandingForTooMuchOrHoldingThemselvesAreRefusedAtOnce) {
  const std::string lists =
      "atlas: a\ndefs:\n"
      "  l0: &l0 [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n"
      "  l1: &l1 [*l0, *l0, *l0, *l0, *l0, *l0, *l0, *l0, *l0, *l0]\n"
      "  l2: &l2 [*l1, *l1, *l1, *l1, *l1, *l1, *l1, *l1, *l1, *l1]\n"
      "  l3: &l3 [*l2, *l2, *l2, *l2, *l2, *l2, *l2, *l2, *l2, *l2]\n";
  struct Case {
    std::string recipe;
    const char* error;
  } cases[] = {
      {lists + "pictures:\n  - {name: 'p{k}', foreach: {k: 1..9999}, draw: [*l3, *l3, *l3]}\n",
       "aliases repeating aliases"},
      {"pictures:\n  - &p {name: 'p{k}', foreach: {k: [1, 2]}, draw: [*p]}\n", "nests deeper"},
      {"pictures:\n  - {name: 'p{k}', foreach: {k: [1, 2]}, draw: &d [[*d]]}\n", "nests deeper"},
      {lists + "pictures:\n" +
           "  - {name: 'a{k}', foreach: {k: 1..2}, draw: [*l3]}\n"
           "  - {name: 'b{k}', foreach: {k: 1..2}, draw: [*l3]}\n",
       "values together"},
      {"pictures:\n  - {name: 'a{k}', foreach: {k: 1..249}, draw: []}\n  - {name: b, draw: []}\n"
       "  - {name: 'c{k}', foreach: {k: 1..249}, draw: []}\n"
       "  - {name: 'd{k}', foreach: {k: 1..9}, draw: []}\n",
       "more than 500 pictures"},
      {"pictures:\n  - {name: 'p{k}', foreach: {k: 1..5}, frames: 1000, draw: []}\n",
       "more than 4096 frames"},
  };
  for (const Case& c : cases)
    EXPECT_NE(errorOf<art::RecipeError>([&] {
                art::parseRecipe(c.recipe, fs::temp_directory_path());
              }).find(c.error),
              std::string::npos)
        << c.recipe;
  // A foreach over an entry of about 3,000 values (the largest of the game's) is read.
  EXPECT_EQ(errorOf<art::RecipeError>([&] {
              art::parseRecipe(lists +
                                   "pictures:\n  - {name: 'p{k}', foreach: {k: [1, 2]}, "
                                   "frames: 1, draw: [*l2, *l2, *l2]}\n",
                               fs::temp_directory_path());
            }),
            "accepted");
}

TEST(ArtRecipeLimits, ThePackerRefusesAFrameWiderThanAPage) {
  std::vector<art::PackedRect> rects{{100000, 10}};
  EXPECT_NE(errorOf<art::RecipeError>([&] { art::packRects(rects, 1, 2); }).find("does not fit"),
            std::string::npos);
  std::vector<art::PackedRect> many(300, art::PackedRect{4000, 4000});
  EXPECT_NE(errorOf<art::RecipeError>([&] { art::packRects(many, 1, 2); }).find("more pages"),
            std::string::npos);
}

TEST(ArtExprLimits, NestingThatWouldExhaustTheStackIsRefused) {
  for (const std::string& text :
       {std::string(15000, '(') + "1" + std::string(15000, ')'), std::string(30000, '-') + "1"})
    EXPECT_NE(errorOf<art::RecipeError>([&] { art::evalExpr(text, {}); }).find("nested deeper"),
              std::string::npos);
  EXPECT_EQ(art::evalExpr(std::string(20, '(') + "2" + std::string(20, ')'), {}), 2);
  EXPECT_NE(errorOf<art::RecipeError>([] { art::evalExpr("hash(1e300)", {}); }).find("hash"),
            std::string::npos);
}

// A scenery piece's seed starts its generator: a negative one was converted to an unsigned
// start with undefined behaviour (UBSan: "outside the range of representable values"), and
// one past any whole number still is; it is refused by name.
TEST(ArtRecipeLimits, ASceneryPieceDrawsFromANegativeSeedAndRefusesOnePastAnyWholeNumber) {
  ASSERT_TRUE(al_init() && al_init_image_addon() && al_init_primitives_addon() &&
              al_init_font_addon() && al_init_ttf_addon());
  const fs::path data = fs::temp_directory_path() / ("quop-art-seed-" + std::to_string(getpid()));
  auto draw = [&](const std::string& seed) {
    return errorOf<art::RecipeError>([&] {
      const std::string recipe =
          "{atlas: a, pictures: [{name: p, size: [64, 32], draw: [{scene: hills, w: 64, y: 10, "
          "h: 20, amp: 5, seed: " +
          seed + "}]}]}";
      art::writeRecipe(art::parseRecipe(recipe, data), *art::findClass("gfx"), data, false,
                       "seed.yaml");
    });
  };
  EXPECT_EQ(draw("-40"), "accepted");
  EXPECT_EQ(draw("12"), "accepted");
  for (const char* seed : {"-1e30", "1e30", "-2e9"})
    EXPECT_NE(draw(seed).find("'seed' must be from -1000000000 to 1000000000"), std::string::npos)
        << seed;
  fs::remove_all(data);
}

}  // namespace
}  // namespace quop
