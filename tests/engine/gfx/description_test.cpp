// Parsing of description files: good and broken texts of every kind, and the keyframe
// animation's write/read round trip.
#include "engine/gfx/description.h"

#include <gtest/gtest.h>

#include <string>

namespace quop {
namespace {

// Feeds good and broken texts to the description parsers. A parser returns an empty result and
// fills `error` when it refuses a text, and otherwise returns the filled description. The rows of
// BrokenCase run through one parameterised test, while the other tests compare fields one by one
// or send a keyframe animation through its writer and back through its parser. setKey() builds the
// slots for those, and has a test of its own at the end.
struct BrokenCase {
  const char* what;
  const char* text;
  const char* errorFragment;
};

// Holds nothing; GoogleTest needs a class of this kind to bind the row type to TEST_P.
class BrokenBitmapSource : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBitmapSource, GivesNothingAndSaysWhy) {
  std::string error;
  EXPECT_FALSE(parseBitmapSourceDesc(GetParam().text, error));
  // Only a fragment is looked for, so a message may be reworded around it, but it must still name
  // the right cause.
  EXPECT_NE(error.find(GetParam().errorFragment), std::string::npos) << "error was: " << error;
}

// Rows about other fields carry a valid `image: a.png`, so that the error for a missing picture
// cannot hide the one under test.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenBitmapSource,
    ::testing::Values(
        BrokenCase{"empty", "", "not a YAML mapping"},
        BrokenCase{"a list", "- a\n- b\n", "not a YAML mapping"},
        BrokenCase{"bad yaml", "image: [a, b\n", "not valid YAML"},
        BrokenCase{"no picture", "frame_size: [8, 8]\n", "exactly one of 'image' and 'atlas'"},
        BrokenCase{"two pictures", "image: a.png\natlas: item\n", "exactly one"},
        BrokenCase{"region without atlas", "image: a.png\nregion: r\n",
                   "'region' needs an 'atlas'"},
        BrokenCase{"frame size text", "image: a.png\nframe_size: [x, 8]\n",
                   "'frame_size' must be a number"},
        BrokenCase{"frame size zero", "image: a.png\nframe_size: [0, 8]\n", "above 0"},
        BrokenCase{"frame size one number", "image: a.png\nframe_size: 8\n", "pair"},
        BrokenCase{"negative frame count", "image: a.png\nframe_count: -1\n", "'frame_count'"},
        BrokenCase{"frames and grid",
                   "image: a.png\nframe_size: [8, 8]\nframes: [{x: 0, y: 0, w: 8, h: 8}]\n",
                   "not both"},
        BrokenCase{"frame without size", "image: a.png\nframes: [{x: 0, y: 0}]\n",
                   "needs a region or all"},
        BrokenCase{"frame region without atlas", "image: a.png\nframes: [{region: r}]\n",
                   "no 'atlas'"},
        BrokenCase{"zero frame time", "image: a.png\nanimation: {frame_time: 0}\n", "above 0"},
        BrokenCase{"nan frame time", "image: a.png\nanimation: {frame_time: .nan}\n", "number"},
        BrokenCase{"fractional frame", "image: a.png\nanimation: {frames: [1.5]}\n",
                   "whole number"},
        BrokenCase{"loop not a flag", "image: a.png\nanimation: {loop: often}\n", "true or false"},
        BrokenCase{"unknown kind", "image: a.png\nkind: vector\n", "'kind' must be"},
        BrokenCase{"names not a map", "image: a.png\nnames: [a]\n", "'names'"},
        BrokenCase{"centre of three", "image: a.png\ncenter: [1, 2, 3]\n", "pair"}),
    [](const auto& info) {
      // GoogleTest does not take spaces in test names, so "frame size zero" becomes
      // "frame_size_zero". Names must also differ from each other after this change, or the suite
      // will not register.
      std::string n = info.param.what;
      // The cast keeps isalnum() defined for characters that are negative as plain char.
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(BitmapSourceDesc, ReadsEveryField) {
  std::string error;
  // The raw text opens with an empty line, which YAML skips.
  auto d = parseBitmapSourceDesc(R"(
atlas: item
region: star_strip
frame_size: [32, 16]
frame_count: 5
center: [16, 12.5]
names: {normal: 0, pushed: 1}
animation: {frames: [0, 1, 2], frame_time: 0.25, loop: false}
paused: true
kind: keyframe
)",
                                 error);
  // ASSERT rather than EXPECT, since the lines below dereference the result.
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->atlas, "item");
  EXPECT_EQ(d->region, "star_strip");
  EXPECT_EQ(d->frameWidth, 32);
  EXPECT_EQ(d->frameHeight, 16);
  EXPECT_EQ(d->frameCount, 5);
  ASSERT_TRUE(d->center);
  EXPECT_EQ(*d->center, Vec2(16, 12.5));
  // at() throws on a missing name, which fails the test instead of quietly adding an entry with 0.
  EXPECT_EQ(d->names.at("pushed"), 1);
  ASSERT_TRUE(d->animation);
  EXPECT_EQ(d->animation->frames, (std::vector<int>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(d->animation->frameTime, 0.25);
  EXPECT_FALSE(d->animation->loop);
  EXPECT_TRUE(d->paused);
  EXPECT_EQ(d->kind, BitmapSourceKind::Keyframe);
}

// A name given inside a frame ends up in the same `names` map that a `names` key fills, with the
// frame's place in the list as its value. The text has neither `animation` nor `kind`, so the
// defaults are checked too: no animation, and the Frames kind.
TEST(BitmapSourceDesc, ExplicitFramesCarryTheirNames) {
  std::string error;
  auto d = parseBitmapSourceDesc(
      "image: button.png\nframes:\n  - {name: normal, x: 0, y: 0, w: 40, h: 20}\n  - {name: "
      "pushed, x: 0, y: 20, w: 40, h: 20}\n",
      error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->frames.size(), 2u);
  EXPECT_EQ(d->frames[1].y, 20);
  EXPECT_EQ(d->names.at("normal"), 0);
  EXPECT_EQ(d->names.at("pushed"), 1);
  EXPECT_FALSE(d->animation);
  EXPECT_EQ(d->kind, BitmapSourceKind::Frames);
}

TEST(AtlasDesc, GoodAndBroken) {
  std::string error;
  // Pages count from 0, so page 1 is the second file and is in range here.
  auto good = parseAtlasDesc(
      "pages: [item_000.png, item_001.png]\nregions:\n  star: {page: 1, x: 4, y: 8, w: 16, h: "
      "16}\n",
      error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->pages.size(), 2u);
  EXPECT_EQ(good->regions.at("star").page, 1);
  EXPECT_EQ(good->regions.at("star").x, 4);

  // In order: no pages, an empty page list, page 1 where only page 0 exists, a region of zero
  // width, and regions given as a list instead of a map.
  for (const char* bad : {"regions: {}\n", "pages: []\n",
                          "pages: [a.png]\nregions:\n  r: {page: 1, x: 0, y: 0, w: 1, h: 1}\n",
                          "pages: [a.png]\nregions:\n  r: {x: 0, y: 0, w: 0, h: 1}\n",
                          "pages: [a.png]\nregions: [r]\n"}) {
    EXPECT_FALSE(parseAtlasDesc(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(FontDesc, GoodAndBroken) {
  std::string error;
  auto good = parseFontDesc("file: DejaVuSans.ttf\nsize: 30\n", error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->file, "DejaVuSans.ttf");
  EXPECT_EQ(good->size, 30);
  // A font without a size gets 18.
  EXPECT_EQ(parseFontDesc("file: a.ttf\n", error)->size, 18);
  // The size has a limit at both ends, as 0 and 9000 are both refused, and the file must be a
  // plain text value, not a list.
  for (const char* bad :
       {"size: 30\n", "file: a.ttf\nsize: 0\n", "file: a.ttf\nsize: 9000\n", "file: [a]\n"})
    EXPECT_FALSE(parseFontDesc(bad, error)) << bad;
}

TEST(KeyframeAnimationDesc, WrittenTextReadsBackTheSame) {
  KeyframeAnimationDesc anim;
  anim.anchor = {120.5, -40};
  anim.anchorRotation = 0.25;
  KeyframeSlotDesc slot;
  slot.loop = true;
  // The values stand in the order time, bitmap, x, y, rotation, x scale, y scale, alpha. The keys
  // go in at times 30, 0 and 12.5, so the order has to come from setKey().
  setKey(slot, {30, "Item/star.png", 10, -5, 0.5, 2, 0.5, 0.75});
  setKey(slot, {0, "", 0, 0, 0, 1, 1, 1});
  // A hard key for the writer: the colon and quotes in the name mean something in YAML, and 1.0 /
  // 3 compares equal afterwards only if enough digits are written.
  setKey(slot, {12.5, "frame: 3 \"odd\"", 1.0 / 3, 2, 0, 1, 1, 0.1});
  // The second slot has no keys and must still come back, or the slots after an empty one would
  // change their numbers.
  anim.slots = {slot, KeyframeSlotDesc{}};
  ASSERT_EQ(anim.slots[0].keys.front().time, 0) << "keys are kept sorted";

  std::string error;
  // value() throws if the writer refuses, so the test fails here and not on an empty text.
  std::string text = writeKeyframeAnimationDesc(anim, error).value();
  auto back = parseKeyframeAnimationDesc(text, error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_EQ(*back, anim) << text;
}

TEST(KeyframeAnimationDesc, OneKeyPerTimeAndBrokenKeysRefused) {
  std::string error;
  // Two keys share time 5 and the key at 0 stands between them. The result is two keys sorted by
  // time, so index 1 is time 5 with the x of the key read last.
  auto d = parseKeyframeAnimationDesc(
      "slots:\n  - keys: [{time: 5, x: 1}, {time: 0}, {time: 5, x: 2}]\n", error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->slots[0].keys.size(), 2u);
  EXPECT_EQ(d->slots[0].keys[1].x, 2) << "the later key at a time wins";
  // Broken in turn by slots that are no list, a key without a time, a time below 0, and an alpha
  // that is no number.
  for (const char* bad :
       {"slots: 3\n", "slots:\n  - keys: [{x: 1}]\n", "slots:\n  - keys: [{time: -1}]\n",
        "slots:\n  - keys: [{time: 1, alpha: lots}]\n"})
    EXPECT_FALSE(parseKeyframeAnimationDesc(bad, error)) << bad;
}

// A description is UTF-8 text: a name holding other bytes would come back from a save as
// U+FFFD, so such texts are refused on read and such names on write.
TEST(KeyframeAnimationDesc, NamesSurviveASaveOnlyAsUtf8) {
  std::string error;
  // Names with characters of two, three and four bytes must come back byte for byte. So must the
  // control characters of the last one, which the writer has to put in a form YAML can read.
  for (const char* good : {"caf\xC3\xA9.png", "\xE4\xB8\xAD.png", "\xF0\x9F\x98\x80",
                           "\xED\x9F\xBF", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBD", "\x01\t"}) {
    KeyframeAnimationDesc anim;
    anim.slots.resize(1);
    setKey(anim.slots[0], {0, good});
    auto text = writeKeyframeAnimationDesc(anim, error);
    ASSERT_TRUE(text) << error;
    auto back = parseKeyframeAnimationDesc(*text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->slots[0].keys[0].bitmap, good);
  }
  // Stray, cut-short, overlong, surrogate, past U+10FFFF; then noncharacters, which are
  // UTF-8 but which YAML does not carry.
  const char* bad[] = {"\xFF",
                       "a\x80",
                       "\xC3",
                       "\xC0\xAF",
                       "\xE0\x80\xAF",
                       "\xED\xA0\x80",
                       "\xF4\x90\x80\x80",
                       "\xF0\x9F\x98",
                       "\xEF\xB7\x90",
                       "\xEF\xBF\xBE",
                       "\xF4\x8F\xBF\xBF"};
  for (const char* name : bad) {
    // The text is put together by hand because the writer refuses these names.
    std::string text = std::string("slots:\n  - keys: [{time: 0, bitmap: \"") + name + "\"}]\n";
    EXPECT_FALSE(parseKeyframeAnimationDesc(text, error)) << text;
    // The message has to name the encoding, not some YAML error the same bytes might lead to.
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos) << error;
    EXPECT_FALSE(parseBitmapSourceDesc(std::string("image: ") + name + "\n", error));
    EXPECT_FALSE(parseAtlasDesc(std::string("pages: [") + name + "]\n", error));
    EXPECT_FALSE(parseFontDesc(std::string("file: ") + name + "\n", error));

    // The writer applies the same rule as the reader, so a save cannot leave a text that a later
    // load would refuse.
    KeyframeAnimationDesc anim;
    anim.slots.resize(1);
    setKey(anim.slots[0], {5, name});
    EXPECT_FALSE(writeKeyframeAnimationDesc(anim, error)) << name;
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos) << error;
  }
}

// The second key at time 10 takes the place of the first instead of standing beside it, so three
// calls leave two keys: time 2, then time 10 with x = 3.
TEST(SetKey, ReplacesAtTheSameTimeAndKeepsOrder) {
  KeyframeSlotDesc slot;
  setKey(slot, {10, "", 1});
  setKey(slot, {2, "", 2});
  setKey(slot, {10, "", 3});
  ASSERT_EQ(slot.keys.size(), 2u);
  EXPECT_EQ(slot.keys[0].time, 2);
  EXPECT_EQ(slot.keys[1].x, 3);
}

}  // namespace
}  // namespace quop
