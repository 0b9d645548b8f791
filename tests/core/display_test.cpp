// Display class, bitmap folder, design screen and language, chosen from device queries.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/constants.h"
#include "core/display.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/resources.h"
#include "engine/services/device.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

using Overrides = std::vector<std::pair<std::string, std::string>>;

// Sets device answers by hand and checks the display constants that follow from them.
// chooseDisplayConstants works the values out anew from the device it is given, while
// displayConstants() keeps its first choice until resetEngine(). initDisplayConstants chooses for
// the engine, logs the result and hands the bitmap folder and the level-mapping mode on to it.
// Overrides therefore have to be in place before the choice is made, and tables of cases must
// clear them between rows.
class DisplayTest : public EngineTest {
 protected:
  // Adds to the overrides already set and does not clear them.
  void apply(const Overrides& overrides) {
    for (const auto& [key, value] : overrides) device().set(key, value);
  }
};

// One row: the device answers that differ from the defaults, and the results expected from them.
// The class, the folder and the design size are checked apart because they can come from different
// rules: desktop emulation changes class and folder but leaves the design screen at 1024 by 768.
struct SelectionCase {
  const char* what;
  Overrides device;
  int res;
  const char* folder;
  int fakeWidth;
  int fakeHeight;
};

TEST_F(DisplayTest, SelectionFollowsTheTables) {
  // Outside level mapping the design height is that of the bitmap set, or 768 when the height is
  // unknown, and the width is height times aspect, cut to a whole number: 768 * 1.7777778 = 1365.3
  // gives 1365, and 1536 * 1.6 = 2457.6 gives 2457. An aspect must lie close to a known one to
  // count: 1.3338 is about 0.0005 from 4:3 and passes, 1.335 is about 0.0017 away and does not.
  const std::vector<SelectionCase> cases = {
      {"desktop default", {}, RES_NORMAL, "data/gfx/", 1024, 768},
      {"desktop 16:10 with 640-high bitmaps keeps the class",
       {{"screenWidth", "1280"}, {"screenHeight", "800"}, {"bitmapHeight", "640"}},
       RES_NORMAL,
       "data/gfx_960/",
       1024,
       640},
      {"desktop 5:4 is no known aspect",
       {{"screenWidth", "1280"}, {"screenHeight", "1024"}, {"bitmapHeight", "1536"}},
       RES_NORMAL,
       "data/gfx_2048/",
       1920,
       1536},
      {"aspect 1.3338 counts as 4:3",
       {{"hudAspect", "1.3338"}, {"bitmapHeight", "1536"}},
       RES_NORMAL_2048,
       "data/gfx_2048/",
       2048,
       1536},
      {"aspect 1.335 does not",
       {{"hudAspect", "1.335"}, {"bitmapHeight", "1536"}},
       RES_NORMAL,
       "data/gfx_2048/",
       2050,
       1536},
      {"16:9 with 768-high bitmaps",
       {{"hudAspect", "1.7777778"}},
       RES_16_9_768_1536,
       "data/gfx/",
       1365,
       768},
      {"16:10 with 1536-high bitmaps",
       {{"hudAspect", "1.6"}, {"bitmapHeight", "1536"}},
       RES_16_10_768_1536,
       "data/gfx_2048/",
       2457,
       1536},
      {"3:2 with 640-high bitmaps",
       {{"hudAspect", "1.5"}, {"bitmapHeight", "640"}},
       RES_IPHONE_960,
       "data/gfx_960/",
       960,
       640},
      {"3:2 with 320-high bitmaps",
       {{"hudAspect", "1.5"}, {"bitmapHeight", "320"}},
       RES_IPHONE_480,
       "data/gfx_480/",
       480,
       320},
      {"an unknown bitmap height keeps folder and screen height",
       {{"bitmapHeight", "900"}},
       RES_NORMAL,
       "data/gfx/",
       1024,
       768},
      {"desktop emulation",
       {{"desktopEmulation", "1"}},
       RES_IPHONE_960,
       "data/gfx_960/",
       1024,
       768},
      {"high-density tablet",
       {{"touch", "1"}, {"tablet", "1"}, {"highDensity", "1"}},
       RES_NORMAL_2048,
       "data/gfx_2048/",
       1024,
       768},
      {"tablet", {{"touch", "1"}, {"tablet", "1"}}, RES_NORMAL, "data/gfx/", 1024, 768},
      {"old handheld, whatever its density",
       {{"touch", "1"}, {"highDensity", "1"}, {"oldHandheld", "1"}, {"tallPhone", "1"}},
       RES_IPHONE_480,
       "data/gfx_480/",
       1024,
       768},
      {"tall high-density phone",
       {{"touch", "1"}, {"highDensity", "1"}, {"tallPhone", "1"}},
       RES_16_9_768_1536,
       "data/gfx/",
       1024,
       768},
      {"high-density phone",
       {{"touch", "1"}, {"highDensity", "1"}},
       RES_IPHONE_960,
       "data/gfx_960/",
       1024,
       768},
      {"low-density phone",
       {{"touch", "1"}, {"tallPhone", "1"}},
       RES_IPHONE_480,
       "data/gfx_480/",
       1024,
       768},
      {"android: the bitmap-set rule wins where it decides",
       {{"touch", "1"}, {"highDensity", "1"}, {"android", "1"}, {"hudAspect", "1.7777778"}},
       RES_16_9_768_1536,
       "data/gfx/",
       1365,
       768},
      {"android: where it does not decide, the touch table stands",
       {{"touch", "1"},
        {"highDensity", "1"},
        {"android", "1"},
        {"hudAspect", "2.1"},
        {"bitmapHeight", "1000"}},
       RES_IPHONE_960,
       "data/gfx_960/",
       1612,
       768},
      {"level mapping: the design screen is the display",
       {{"levelMapping", "1"},
        {"screenWidth", "1280"},
        {"screenHeight", "720"},
        {"bitmapHeight", "1536"}},
       RES_16_9_768_1536,
       "data/gfx_2048/",
       1280,
       720},
  };
  for (const auto& c : cases) {
    // Without this a row would inherit answers such as touch or android from the row before and
    // land in another branch of the choice.
    device().clearOverrides();
    apply(c.device);
    DisplayConstants d = chooseDisplayConstants(device());
    EXPECT_EQ(d.DISPLAY_RES, c.res) << c.what;
    EXPECT_EQ(d.BITMAP_FOLDER, c.folder) << c.what;
    EXPECT_EQ(d.FAKE_SCREEN_WIDTH, c.fakeWidth) << c.what;
    EXPECT_EQ(d.FAKE_SCREEN_HEIGHT, c.fakeHeight) << c.what;
    // The lower boundary follows the screen height, not the design height compared above, which
    // may differ from it.
    EXPECT_EQ(d.GAME_LOWER_BOUNDARY, d.SCREEN_HEIGHT) << c.what;
  }
}

TEST_F(DisplayTest, StartUpChoiceIsLoggedAndUdimPlacesFractions) {
  LogCapture log;
  initDisplayConstants();
  EXPECT_TRUE(log.contains("DISPLAY_RES: 1"));
  EXPECT_TRUE(log.contains("BITMAP_FOLDER: data/gfx/"));
  EXPECT_TRUE(log.contains("ISLEVELMAPPING: false"));
  EXPECT_TRUE(log.contains("SCREEN_WIDTH: 1024, SCREEN_HEIGHT: 768"));
  // Fractions are scaled by the design screen, here 1024 by 768, so 356 / 1024 comes back as 356;
  // the tolerance covers rounding in the division.
  Vec2 p = UDIM(356.0 / 1024, 322.0 / 768);
  EXPECT_NEAR(p.x, 356, 1e-9);
  EXPECT_NEAR(p.y, 322, 1e-9);

  // In level-mapping mode the fractions are of the display, whatever the bitmap set.
  device().set("levelMapping", "1");
  device().set("screenWidth", "1280");
  device().set("screenHeight", "720");
  device().set("bitmapHeight", "320");
  // The explicit call chooses again within the same engine, which is how the overrides set after
  // the first choice take effect.
  initDisplayConstants();
  // Half of 1280 by 720. Scaled by the 320-high bitmap set instead, the design screen would be 568
  // by 320 and its middle 284, 160.
  p = UDIM(0.5, 0.5);
  EXPECT_EQ(p.x, 640);
  EXPECT_EQ(p.y, 360);
  // The engine draws from the chosen bitmap set.
  EXPECT_EQ(resources().bitmapFolder(), "data/gfx_480/");
  EXPECT_TRUE(displayMetrics().levelMapping());
}

TEST_F(DisplayTest, ChosenOnceUntilTheEngineIsReset) {
  // This first call makes the choice, so the override that follows comes too late to change it.
  EXPECT_EQ(displayConstants().DISPLAY_RES, RES_NORMAL);
  device().set("desktopEmulation", "1");
  EXPECT_EQ(displayConstants().DISPLAY_RES, RES_NORMAL) << "fixed for the run";
  resetEngine();
  // Set after the reset and before the next displayConstants() call, since that call makes the new
  // choice.
  device().set("desktopEmulation", "1");
  EXPECT_EQ(displayConstants().DISPLAY_RES, RES_IPHONE_960);
}

TEST_F(DisplayTest, LanguageVersionAndEditionValues) {
  struct Case {
    Overrides device;
    const char* language;
  };
  // Languages pass through unchanged, even one like "fr", but Simplified Chinese on Android
  // becomes "en".
  const std::vector<Case> cases = {
      {{{"language", "zh-Hant"}}, "zh-Hant"},
      {{{"language", "fr"}}, "fr"},
      {{{"language", "zh-Hans"}, {"android", "1"}}, "en"},
  };
  for (const auto& c : cases) {
    device().clearOverrides();
    apply(c.device);
    EXPECT_EQ(chooseDisplayConstants(device()).CURRENT_LANGUAGE, c.language);
  }
  // Drops the language and android answers of the last row, so the version is read from a device
  // with its defaults.
  device().clearOverrides();
  EXPECT_EQ(chooseDisplayConstants(device()).QUOP_VERSION, "1.0.0");
  device().set("version", "1.2.3");
  EXPECT_EQ(chooseDisplayConstants(device()).QUOP_VERSION, "1.2.3");
  // No publisher identifiers are configured in this build: never the publisher's edition.
  device().set("bundleId", "com.example.quop");
  EXPECT_FALSE(chooseDisplayConstants(device()).PUBLISHER_MASTER);
}

TEST_F(DisplayTest, CostumeTextsFollowTheLanguage) {
  device().set("language", "zh-Hans");
  EXPECT_EQ(SUITDATA()[1].description, "瞧，路易丝，我有钱了。");
  // The language is fixed with the other constants, so a second one can be tried only after a
  // reset.
  resetEngine();
  device().set("language", "zh-Hant");
  // Android is what makes the texts below English although the language is Chinese.
  device().set("android", "1");
  EXPECT_EQ(SUITDATA()[1].description, "See Lois? I'm rich.");
  EXPECT_EQ(SUITDATA()[7].description, "Trick or treat?");
}

TEST_F(DisplayTest, UnusableDeviceAnswersFallBackWithALogLine) {
  LogCapture log;
  device().set("screenHeight", "0");
  device().set("hudAspect", "-2");
  // One unusable side discards the whole screen size, giving 1024 by 768, not just a new height.
  // The negative aspect is dropped too, and the 4:3 of that size takes its place: 768 * 4 / 3 =
  // 1024 for the design width.
  DisplayConstants d = chooseDisplayConstants(device());
  EXPECT_EQ(d.SCREEN_WIDTH, 1024);
  EXPECT_EQ(d.SCREEN_HEIGHT, 768);
  EXPECT_EQ(d.DISPLAY_RES, RES_NORMAL);
  EXPECT_EQ(d.FAKE_SCREEN_WIDTH, 1024);
  EXPECT_TRUE(log.contains("screen size"));
  EXPECT_TRUE(log.contains("HUD aspect"));
}

TEST_F(DisplayTest, GameStateStartsOnTheTitleAndIsResetWithTheEngine) {
  EXPECT_EQ(gameState(), GS_MAINTITLE);
  setGameState(GS_EDITOR);
  EXPECT_EQ(gameState(), GS_EDITOR);
  // The game state goes back to the title with the engine, so a state set by one run does not leak
  // into the next.
  resetEngine();
  EXPECT_EQ(gameState(), GS_MAINTITLE);
}

}  // namespace
}  // namespace quop
