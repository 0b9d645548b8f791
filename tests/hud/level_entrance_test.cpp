#include <algorithm>
#include <fstream>
#include <set>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/force_load.h"
#include "core/music_manager.h"
#include "engine/base/log.h"
#include "engine/gfx/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/services/device.h"
#include "tests/hud/hud_fixture.h"
#include "tests/support/shown_pages.h"
#include "ui/key_handler_stack.h"
#include "ui/now_loading_widget.h"

namespace quop {
namespace {

using testing::HudTest;

std::string folderOf(int sizeClass) {
  switch (sizeClass) {
    case 1536:
      return "data/gfx_2048/";
    case 640:
      return "data/gfx_960/";
    case 320:
      return "data/gfx_480/";
    default:
      return "data/gfx/";
  }
}

class ForceLoadListTest : public HudTest {};

TEST_F(ForceLoadListTest, ListsFollowSizeClassCostumeLanguageAndEpisodeAndNameBuiltPages) {
  struct Case {
    int size, costume;
    bool chinese;
    int episode;
    size_t length;
    std::vector<std::string> has, hasNot;
    std::string last;
  };
  const std::vector<Case> cases = {
      {768,
       5,
       false,
       2,
       19,
       {"atlas/hero_5_action1_000.png", "atlas/girl_score_003.png", "atlas/UI_ingame_002.png"},
       {"atlas/hero_0_action1_000.png"},
       "atlas/background_ep5_001.png"},
      {1536,
       0,
       true,
       1,
       19,
       {"atlas/UI_ingame_localization_chinese_001.png"},
       {"atlas/UI_ingame_localization_chinese_002.png", "atlas/UI_ingame_000.png"},
       "atlas/localization_chinese_000.png"},
      {768,
       0,
       true,
       3,
       20,
       {"atlas/UI_ingame_localization_chinese_002.png"},
       {},
       "atlas/localization_chinese_000.png"},
      {640,
       7,
       false,
       4,
       18,
       {"atlas/hero_7_action1_002.png", "atlas/girl_score_002.png"},
       {"atlas/girl_score_003.png"},
       "atlas/background_ep4_001.png"},
      {320,
       1,
       true,
       1,
       19,
       {"atlas/background_ep1_000.png"},
       {},
       "atlas/localization_chinese_000.png"},
      {768,
       3,
       false,
       CHRISTMAS_EPISODE_INDEX,
       17,
       {},
       {"atlas/background_ep1_000.png"},
       "atlas/UI_ingame_002.png"},
      {1536,
       2,
       false,
       CHRISTMAS_EPISODE_INDEX,
       17,
       {"atlas/girl_score_003.png"},
       {},
       "atlas/UI_ingame_002.png"},
      // A costume out of range brings no hero pages; the rest stands.
      {768,
       9,
       false,
       1,
       16,
       {"atlas/item_000.png"},
       {"atlas/hero_9_action1_000.png"},
       "atlas/background_ep1_001.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.chinese ? " zh" : " en") + " episode " +
                 std::to_string(c.episode) + " costume " + std::to_string(c.costume));
    std::vector<std::string> list = forceLoadListFor(c.size, c.costume, c.chinese, c.episode);
    EXPECT_EQ(list.size(), c.length);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "atlas/item_000.png");
    EXPECT_EQ(list.back(), c.last);
    for (const auto& h : c.has) EXPECT_NE(std::find(list.begin(), list.end(), h), list.end()) << h;
    for (const auto& h : c.hasNot)
      EXPECT_EQ(std::find(list.begin(), list.end(), h), list.end()) << h;
    if (c.costume >= 0 && c.costume <= 7) continue;  // no such hero pages are built
    for (const auto& entry : list)
      EXPECT_TRUE(dataFileExists(folderOf(c.size) + entry)) << folderOf(c.size) + entry;
  }
  // Every entry of every built class and costume is a page of the tree.
  for (int size : {1536, 768, 640, 320})
    for (int costume = 0; costume <= 7; ++costume)
      for (bool zh : {false, true})
        for (int e : {1, 2, 3, 4, CHRISTMAS_EPISODE_INDEX})
          for (const auto& entry : forceLoadListFor(size, costume, zh, e))
            EXPECT_TRUE(dataFileExists(folderOf(size) + entry)) << folderOf(size) + entry;
  // An unknown class: only the Chinese font's page, or nothing.
  EXPECT_EQ(forceLoadListFor(999, 0, true, 1),
            (std::vector<std::string>{"atlas/localization_chinese_000.png"}));
  EXPECT_TRUE(forceLoadListFor(999, 0, false, 1).empty());
}

// What a level and its HUD show must have come in the entrance's batch: a page left out is
// decoded while the level already plays, and one the trim let go shows only on its next use.
TEST_F(ForceLoadListTest, EveryPageALevelAndItsHudShowComesInTheBatch) {
  startGame();
  for (auto [e, l] : {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 25}, {CHRISTMAS_EPISODE_INDEX, 1}}) {
    SCOPED_TRACE(std::to_string(e) + "-" + std::to_string(l));
    ASSERT_TRUE(enter(e, l));
    stepN(5);
    const std::vector<std::string> list = getForceLoadList(e);
    const std::set<std::string> shown = testing::shownPages();
    EXPECT_FALSE(shown.empty());
    for (const std::string& page : shown)
      EXPECT_NE(std::find(list.begin(), list.end(), page), list.end())
          << page << " is shown but not force-loaded";
    // Every page of the batch is still held after the trim that follows the scene change.
    for (int slot = 1; slot <= static_cast<int>(list.size()); ++slot)
      EXPECT_TRUE(forceLoadedSlot(slot)) << "slot " << slot << " (" << list[slot - 1] << ")";
  }
}

TEST_F(ForceLoadListTest, AnUnknownSizeClassStillHandsTheLevelOver) {
  startGame();
  device().set("bitmapHeight", "999");
  EXPECT_TRUE(getForceLoadList(1).empty());
  EXPECT_TRUE(enter(1, 2));
}

class GameSoundsTest : public HudTest {};

TEST_F(GameSoundsTest, SeventyTagsFromTheTreeLoadedOnEveryLoaderAndUnloadedForTheTitle) {
  const auto& table = gameSoundTable();
  ASSERT_EQ(table.size(), 70u);
  std::set<std::string> tags;
  for (const GameSound& s : table) {
    tags.insert(s.tag);
    EXPECT_TRUE(dataFileExists(std::string(SOUND_FOLDER) + s.file)) << s.file;
  }
  EXPECT_EQ(tags.size(), 70u);
  auto fileOf = [&](const std::string& tag) {
    for (const GameSound& s : table)
      if (s.tag == tag) return std::string(s.file);
    return std::string();
  };
  // Going in plays the file named exit, and the reverse.
  EXPECT_EQ(fileOf("MECNIC_PORTAL_enter_1"), "MECNIC_PORTAL_exit.wav");
  EXPECT_EQ(fileOf("MECNIC_PORTAL_exit_1"), "MECNIC_PORTAL_enter.wav");
  EXPECT_EQ(fileOf("ITEM_getcoin_8"), "get_money_08.wav");
  EXPECT_EQ(fileOf("HERO_jump_4"), "boy_jump13.wav");

  startGame();
  auto loaded = [&] {
    return std::count_if(table.begin(), table.end(),
                         [](const GameSound& s) { return AudioManager::isLoaded(s.tag); });
  };
  EXPECT_EQ(loaded(), 0);
  ASSERT_TRUE(enter(1, 2));
  EXPECT_EQ(loaded(), 70);
  // A second loader while they are loaded (an intro reached from the results) loads again.
  ASSERT_TRUE(enter(1, 3));
  EXPECT_EQ(loaded(), 70);
  unloadGameSoundAssets();
  EXPECT_EQ(loaded(), 0);
}

class LevelEntranceTest : public HudTest {
 protected:
  int taps = 0;
  void countTaps() {
    GameArbiter::registerTapEvent(functions().define("test.tap", [this](CallArgs) -> Value {
      ++taps;
      return {};
    }));
  }
};

TEST_F(LevelEntranceTest, TheLoaderLoadsBehindItsBarThenTheLevelSceneGetsItsHud) {
  startGame();
  const size_t depth = keyHandlerDepth();
  director().debugDraw = true;
  startLevel(1, 2, doHudBeforeCameratour, doHudAfterCameratour, false);
  EXPECT_EQ(gameState(), GS_GAMING);  // at once
  EXPECT_EQ(MusicManager::currentStage(), 1);
  step();
  NowLoadingWidget* loading = nowLoading();
  ASSERT_TRUE(loading);
  EXPECT_EQ(director().currentScene()->name(), "level loader");
  EXPECT_FALSE(director().keyboardEnabled());
  EXPECT_TRUE(director().clearEveryFrame);
  EXPECT_FALSE(director().debugDraw);
  EXPECT_EQ(keyHandlerDepth(), depth);
  // Keys during the loader tap nothing.
  countTaps();
  director().setKeyboardEnabled(true);
  tapKey(KEY_SPACE);
  director().setKeyboardEnabled(false);
  EXPECT_EQ(taps, 0);
  const size_t n = loading->loadList().size();
  ASSERT_GT(n, 0u);
  while (!loading->finished()) step();
  // The update that loads the last page hands over: the arbiter's transition follows.
  EXPECT_EQ(loading->loadIndex(), static_cast<int>(n));
  EXPECT_TRUE(director().sceneChangePending());
  ASSERT_TRUE(stepsUntilLevel());
  EXPECT_FALSE(nowLoading());
  ASSERT_TRUE(hudUI());
  EXPECT_EQ(hudUI()->episode, 1);
  EXPECT_EQ(hudUI()->level, 2);
  EXPECT_TRUE(UIManager::hasWidget(*hudUI()));
  EXPECT_TRUE(director().keyboardEnabled());
  EXPECT_FALSE(director().clearEveryFrame);
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  tapKey(KEY_SPACE);
  EXPECT_EQ(taps, 1);
}

TEST_F(LevelEntranceTest, TenDeathsGiveTenFreshHudsAndTheKeyStackKeepsItsDepth) {
  startGame();
  ASSERT_TRUE(enter(1, 3, true));
  tapKey(KEY_SPACE);  // ends the tour
  const size_t depth = keyHandlerDepth();
  for (int death = 1; death <= 10; ++death) {
    SCOPED_TRACE(death);
    Handle<Node> oldNode(hudUI()->node());
    GameArbiter::die();
    EXPECT_EQ(keyHandlerDepth(), depth - 1);  // the dead HUD's handler is off already
    ASSERT_TRUE(stepsUntilLevel());
    EXPECT_FALSE(oldNode) << "the old HUD is gone";
    ASSERT_TRUE(hudUI()->node()) << "a fresh one stands";
    EXPECT_EQ(keyHandlerDepth(), depth);
    EXPECT_EQ(GameArbiter::getCurrentLevelDeathCount(), death);
    // A reload without a tour: banner and board stay off screen, indicators off.
    EXPECT_LT(hudUI()->levelPrompt->getPos().y, 0);
    EXPECT_GT(hudUI()->tipPrompt->getPos().y, displayConstants().FAKE_SCREEN_HEIGHT);
    for (const auto& i : hudUI()->indicators) EXPECT_FALSE(i->isEnabled());
    EXPECT_TRUE(hudUI()->pauseButton->node()->enabled());
  }
}

TEST_F(LevelEntranceTest, ALevelLeftUnderAnotherScreensHandlerTakesOnlyItsOwnHandler) {
  startGame();
  ASSERT_TRUE(enter(1, 4));
  const size_t depth = keyHandlerDepth();
  // A screen over the HUD (the pause menu) pushed its handler; its restart loads the level.
  int menuKeys = 0;
  KeyHandlerToken menu = SetEventCallback([&](const Event& e) {
    if (e.type == EventType::KeyDown) ++menuKeys;
  });
  Handle<Node> old(hudUI()->node());
  ASSERT_TRUE(GameArbiter::reloadCurrentLevel(false));
  ASSERT_TRUE(stepsUntilLevel());
  ASSERT_FALSE(old);
  // The old HUD's handler went with it; the menu's stays under the new HUD's.
  EXPECT_EQ(keyHandlerDepth(), depth + 1);
  countTaps();
  tapKey(KEY_SPACE);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(menuKeys, 0);
  EXPECT_TRUE(RemoveEventCallback(menu));
  // A handler left over from a HUD that is gone does nothing.
  destroyHUD(hudUI());
  EXPECT_FALSE(hudUI());
  onControllerHud([] {
    Event e;
    e.type = EventType::KeyDown;
    e.keycode = KEY_SPACE;
    return e;
  }());
  EXPECT_EQ(taps, 1);
}

TEST_F(LevelEntranceTest, AnUnreadableLevelSaysSoOnceTurnsTheKeysOnAndGoesBackToTheTitle) {
  startGame();
  const auto broken = documents() / "broken.dat";
  std::ofstream(broken) << "this is no level";
  GameArbiter::setLevelFileOverride(broken.string());
  LogCapture log;
  startLevel(1, 5, doHudBeforeCameratour, doHudAfterCameratour);
  stepN(60);
  EXPECT_EQ(titleCalls, 1);
  EXPECT_EQ(log.count("cannot be played; back to the title"), 1u);
  EXPECT_TRUE(director().keyboardEnabled());
  EXPECT_FALSE(hudUI());
  // A level file that is not there at all takes the same road.
  GameArbiter::setLevelFileOverride((documents() / "missing.dat").string());
  startLevel(1, 5, doHudBeforeCameratour, doHudAfterCameratour);
  stepN(60);
  EXPECT_EQ(titleCalls, 2);
}

}  // namespace
}  // namespace quop
