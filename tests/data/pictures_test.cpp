// Every picture of the built tree loads through the engine's own loaders in every bitmap
// folder, at that folder's scale; the keyframe animations and fonts load too.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/gfx/description.h"
#include "engine/gfx/font.h"
#include "engine/gfx/resources.h"
#include "engine/scene/data_files.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"

namespace quop::datatest {
namespace {

// The bitmap-source descriptions of the tree (data names), keyframe animations aside.
std::vector<std::string> descriptions() {
  std::vector<std::string> out;
  // Names come relative to the gfx folder, so "Item/coin.yaml" becomes "data/gfx/Item/coin.yaml".
  // The size check keeps the subtraction from wrapping round on short names. Atlases and keyframe
  // animations are left out because they are read by parsers of their own.
  for (const auto& f : treeFiles(dataDir() / "gfx"))
    if (f.size() > 5 && f.substr(f.size() - 5) == ".yaml" && f.rfind("atlas/", 0) != 0 &&
        f.rfind("anim/", 0) != 0)
      out.push_back("data/gfx/" + f);
  return out;
}

// One run of the folder tests: a bitmap folder and the size its pictures must have relative to the
// design size.
struct ClassScale {
  const char* folder;
  double scale;  // bitmap pixels per design pixel
};
// GoogleTest finds this by the parameter's namespace, so it must stay beside ClassScale. Without
// it a failing case would print the struct's raw bytes.
void PrintTo(const ClassScale& c, std::ostream* os) { *os << c.folder; }

class PicturesInFolder : public EngineTest, public ::testing::WithParamInterface<ClassScale> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(dataDir())) << "no data tree at " << dataDir();
  }
};

TEST_P(PicturesInFolder, EveryDescriptionLoadsAtItsScale) {
  const ClassScale cls = GetParam();
  // The names asked for below always begin with data/gfx/; this setting is what makes the loader
  // take the pictures from the tested folder.
  resources().setBitmapFolder(std::string("data/") + cls.folder + "/");
  auto names = descriptions();
  // An almost empty tree would otherwise pass, since the loop would have little or nothing to
  // check.
  ASSERT_GT(names.size(), 100u);
  std::vector<std::string> broken, misscaled;
  for (const auto& name : names) {
    auto src = resources().bitmapSource(name);
    // A picture that fails to load comes back as a placeholder, not as null. Failures are
    // collected so that one run lists them all, and the skip keeps the size check from reading a
    // first frame that is absent or invalid.
    if (src->placeholder || src->frames.empty() || !src->frames[0].valid()) {
      broken.push_back(name);
      continue;
    }
    // The design size: the region's size in the default folder's atlas.
    auto text = readDataFile(name);
    std::string error;
    // The loaded source gives the pixels; the description is parsed again to learn which atlas and
    // region they were cut from.
    auto desc = parseBitmapSourceDesc(*text, error);
    ASSERT_TRUE(desc) << name << ": " << error;
    for (const auto& f : src->frames)
      if (!f.valid()) broken.push_back(name + " (a frame)");
    if (!desc->image.empty()) continue;  // standalone images are checked below by size
    // The atlas is always read from data/gfx, where the scale is 1, so its regions give the design
    // size whichever folder is tested.
    auto atlasText = readDataFile("data/gfx/atlas/" + desc->atlas + ".yaml");
    ASSERT_TRUE(atlasText) << desc->atlas;
    auto atlas = parseAtlasDesc(*atlasText, error);
    ASSERT_TRUE(atlas) << error;
    // Only the first frame is measured. A region the atlas lacks makes at() throw, which fails the
    // test.
    const auto& region = atlas->regions.at(desc->frames[0].region);
    const int w = src->frames[0].w, h = src->frames[0].h;
    // The margin allows for rounding to whole pixels. A region 100 wide in gfx_960 should be 83.3
    // wide: 83 and 84 pass, while 82 and 85 are reported.
    if (std::abs(w - region.w * cls.scale) > 1.01 || std::abs(h - region.h * cls.scale) > 1.01)
      misscaled.push_back(name + ": " + std::to_string(w) + "x" + std::to_string(h) + " for " +
                          std::to_string(region.w) + "x" + std::to_string(region.h));
  }
  EXPECT_TRUE(broken.empty()) << "descriptions that show a placeholder in " << cls.folder
                              << joinLines(broken);
  EXPECT_TRUE(misscaled.empty()) << "pictures not at the scale of " << cls.folder
                                 << joinLines(misscaled);
}

// These images have no atlas region to compare with, so the same image in data/gfx serves as the
// design size. In the gfx run both names are the same file and the test only shows that it loads.
TEST_P(PicturesInFolder, StandaloneImagesAreAtTheFolderScale) {
  const ClassScale cls = GetParam();
  resources().setBitmapFolder(std::string("data/") + cls.folder + "/");
  for (const char* name : {"UI/common/common_mask.png", "particle/snow.png", "placeholder.png",
                           "splash.png", "UI/title/note_1.png"}) {
    auto base = resources().bitmap(std::string("data/gfx/") + name);
    auto mine = resources().bitmap(std::string("data/") + cls.folder + "/" + name);
    ASSERT_TRUE(base && mine) << name << " in " << cls.folder;
    EXPECT_NEAR(mine->width(), base->width() * cls.scale, 1.01) << name;
    EXPECT_NEAR(mine->height(), base->height() * cls.scale, 1.01) << name;
  }
}

// The two smaller folders scale by 640/768, about 0.833, and 320/768, about 0.417. The lambda puts
// the folder into the test's name, so folder names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, PicturesInFolder,
                         ::testing::Values(ClassScale{"gfx", 1.0}, ClassScale{"gfx_2048", 2.0},
                                           ClassScale{"gfx_960", 640.0 / 768},
                                           ClassScale{"gfx_480", 320.0 / 768}),
                         [](const auto& info) { return std::string(info.param.folder); });

using DataTree = EngineTest;

// Widget pictures carry the frames their widgets ask for by name.
TEST_F(DataTree, WidgetPicturesHaveTheirNamedFrames) {
  ASSERT_TRUE(mountDataFolder(dataDir()));
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"UI/common/common_blank_button.yaml", {"normal", "pushed", "disabled", "cursor"}},
      {"UI/title/title_button_sfx.yaml",
       {"checked_normal", "checked_pushed", "unchecked_normal", "unchecked_pushed", "cursor"}},
      {"ref_button.yaml", {"ref_normal", "ref_pushed", "noref_normal", "noref_pushed"}},
      {"star_indicator.yaml", {"left", "right", "top", "bottom"}},
  };
  for (const auto& [name, frames] : cases) {
    auto src = resources().bitmapSource("data/gfx/" + name);
    ASSERT_FALSE(src->placeholder) << name;
    // A missing name gives a negative index. The check is not fatal, so every frame a picture
    // lacks is listed.
    for (const auto& f : frames) EXPECT_GE(src->frameIndex(f), 0) << name << " lacks " << f;
  }
}

// A picture animation that must end (a death, a switch throw) does not loop: the hero and
// the red apple wait for its end to move on.
TEST_F(DataTree, AnimationsThatMustEndDoNotLoop) {
  ASSERT_TRUE(mountDataFolder(dataDir()));
  for (const char* name :
       {"hero_3/death-in-air.yaml", "hero_0/death-by-pursh.yaml", "hero_5/xuangua_3.yaml",
        "hero_7/toggle_switch2.yaml", "hero_1/got_key.yaml", "hero_2/push1.yaml",
        "hero_6/hold_switch1.yaml", "red_apple/attack1.yaml", "red_apple/switch1.yaml",
        "red_apple/death-by-stab.yaml", "girl/bear_waiting_2.yaml", "dog/dog_waiting_1.yaml"}) {
    auto src = resources().bitmapSource(std::string("data/gfx/") + name);
    ASSERT_FALSE(src->placeholder) << name;
    // Checked before the loop flag, because a still picture could also report that it does not
    // loop.
    EXPECT_TRUE(src->animated) << name;
    EXPECT_FALSE(src->animation.loop) << name;
  }
  // The opposite case: walks, the coin and one waiting pose must repeat, so a loader that never
  // set the loop flag would fail here.
  for (const char* name : {"hero_4/walking.yaml", "red_apple/walking.yaml", "Item/coin.yaml",
                           "girl/bear_waiting_0.yaml"}) {
    auto src = resources().bitmapSource(std::string("data/gfx/") + name);
    EXPECT_TRUE(src->animated && src->animation.loop) << name;
  }
}

TEST_F(DataTree, KeyframeAnimationsParseAndEnd) {
  for (const auto& f : treeFiles(dataDir() / "gfx/anim")) {
    // The files are read straight from disk and handed to the parser, so this test needs no
    // mounted data folder.
    std::ifstream in(dataDir() / "gfx/anim" / f);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto anim = parseKeyframeAnimationDesc(text, error);
    ASSERT_TRUE(anim) << f << ": " << error;
    // Fatal, because the checks below read slot 0.
    ASSERT_FALSE(anim->slots.empty()) << f;
    // Each plays once; a pop ends invisible, so the item can be released at its end, and a
    // decoration's ends where it began, at rest in its place.
    EXPECT_FALSE(anim->slots[0].loop) << f;
    const auto& last = anim->slots[0].keys.back();
    if (f.ends_with("_pop.yaml")) {
      EXPECT_EQ(last.alpha, 0) << f;
    } else {
      const auto& first = anim->slots[0].keys.front();
      // Comparing tuples checks position, rotation, scale and alpha at once and exactly, so the
      // last key must repeat the first one's values and not merely come close.
      EXPECT_EQ(std::tie(last.x, last.y, last.rotation, last.sx, last.sy, last.alpha),
                std::tie(first.x, first.y, first.rotation, first.sx, first.sy, first.alpha))
          << f;
    }
  }
}

TEST_F(DataTree, FontsLoadTheirTrueTypeFiles) {
  ASSERT_TRUE(mountDataFolder(dataDir()));
  auto fonts = treeFiles(dataDir() / "font");
  ASSERT_FALSE(fonts.empty());
  for (const auto& f : fonts) {
    auto font = loadFont(f);
    ASSERT_TRUE(font) << f;
    // A font whose file can't be used is replaced by the builtin one, so a non-null result alone
    // does not show that the file was read.
    EXPECT_FALSE(font->isBuiltin()) << f << " fell back to the builtin font";
    EXPECT_GT(font->textWidth("Brisklet"), 10) << f;
  }
  // Four characters must measure more than 40 together, over 10 each on average, which a font that
  // gives them little or no width would fail.
  EXPECT_GT(loadFont("chinese_heiti.yaml")->textWidth("解锁成就"), 40);
}

}  // namespace
}  // namespace quop::datatest
