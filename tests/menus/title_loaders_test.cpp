// The two roads to the title: the page list, the start-up road behind the splash and the
// return road with its loading bar.
#include <algorithm>
#include <set>

#include "core/audio_manager.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/music_manager.h"
#include "engine/gfx/resources.h"
#include "engine/services/device.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "tests/menus/title_fixture.h"
#include "tests/support/shown_pages.h"
#include "ui/now_loading_widget.h"

namespace quop::testing {
namespace {

std::vector<std::string> pages(const char* atlas, int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i)
    list.push_back("atlas/" + std::string(atlas) + "_00" + std::to_string(i) + ".png");
  return list;
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The bitmap folder of each size class.
std::string folderOf(int bitmapHeight) {
  switch (bitmapHeight) {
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

using TitleLoadersTest = TitleTest;

TEST_F(TitleLoadersTest, ThePageListGoesByBitmapHeightAndLanguage) {
  const std::vector<std::string> chinese = {"atlas/localization_chinese_000.png"};
  struct Case {
    int bitmapHeight;
    const char* language;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {768, "en", concat({pages("title", 2), pages("UI_title", 7)})},
      {1536, "en", concat({pages("title", 2), pages("UI_title", 6)})},
      {640, "en", concat({pages("title", 2), pages("UI_title", 6)})},
      {320, "en", concat({pages("title", 2), pages("UI_title", 7)})},
      // Any other height is the smallest set's.
      {1080, "en", concat({pages("title", 2), pages("UI_title", 7)})},
      {768, "zh-Hans", concat({pages("title", 2), pages("UI_title", 7), chinese})},
      {1536, "zh-Hant", concat({pages("title", 2), pages("UI_title", 6), chinese})},
      {640, "zh-Hans", concat({pages("title", 2), pages("UI_title", 6), chinese})},
      // Other Chinese tags and other languages get no Chinese page.
      {768, "zh", concat({pages("title", 2), pages("UI_title", 7)})},
      {768, "fr", concat({pages("title", 2), pages("UI_title", 7)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bitmapHeight) + " " + c.language);
    device().set("bitmapHeight", std::to_string(c.bitmapHeight));
    device().set("language", c.language);
    initDisplayConstants();
    EXPECT_EQ(titleForceLoadListFor(c.bitmapHeight,
                                    isChineseLanguage(displayConstants().CURRENT_LANGUAGE)),
              c.expected);
    EXPECT_LE(c.expected.size(), static_cast<size_t>(forceLoadSlotCount()));
    if (c.bitmapHeight == 1080) continue;  // no such folder is built
    for (const auto& page : c.expected)
      EXPECT_TRUE(dataFileExists(folderOf(c.bitmapHeight) + page))
          << folderOf(c.bitmapHeight) + page;
  }
}

TEST_F(TitleLoadersTest, StartUpLoadsEveryPageBehindTheSplashAndSetsTheTitleOnTheFirstUpdate) {
  runStartup(gameModules());
  ASSERT_EQ(UIStack::depth(), 1u);
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  EXPECT_FALSE(director().clearEveryFrame);  // the splash stays up
  EXPECT_TRUE(director().inputPaused());
  const size_t keysBefore = keyHandlerDepth();
  const std::vector<std::string> list = getForceLoadList();

  step();  // the loader enters and loads everything, then its first update asks for the title
  ASSERT_NE(director().currentScene(), nullptr);
  EXPECT_EQ(director().currentScene()->name(), "title loader");
  for (size_t i = 0; i < list.size(); ++i) {
    BitmapPtr slot = forceLoadedSlot(static_cast<int>(i) + 1);
    ASSERT_TRUE(slot) << "slot " << i + 1;
  }
  EXPECT_EQ(forceLoadIndex(), static_cast<int>(list.size()) + 1);
  EXPECT_FALSE(titleUI().startButton);
  EXPECT_TRUE(director().inputPaused());  // only the title lets input in
  EXPECT_TRUE(director().sceneChangePending());

  step();  // the title enters on the next frame
  ASSERT_TRUE(titleUI().startButton);
  EXPECT_FALSE(director().inputPaused());
  EXPECT_TRUE(director().keyboardEnabled());
  EXPECT_EQ(gameState(), GS_MAINTITLE);
  EXPECT_FALSE(director().clearEveryFrame);
  EXPECT_EQ(UIStack::depth(), 1u);
  EXPECT_EQ(keyHandlerDepth(), keysBefore + 1);  // the logo's drop pushed the title's keys
}

TEST_F(TitleLoadersTest, ReturningFromALevelShowsTheBarAndSetsTheTitleAfterTheLastPage) {
  startGame();
  UIStack::push(MS_SELECT_LEVEL);  // a screen the player had open
  settle();
  startLevel(
      1, 1, [] {}, [] {}, false);
  for (int i = 0; i < 200 && !GameArbiter::getPlayer(); ++i) step();
  step();
  ASSERT_TRUE(GameArbiter::getPlayer());
  ASSERT_TRUE(AudioManager::isLoaded("HERO_jump_1"));
  ASSERT_FALSE(titleUI().startButton);  // the title left with its widgets
  // and with its music and its four sounds.
  EXPECT_EQ(MusicManager::stageStream(MusicManager::MENU_MUSIC), 0u);
  EXPECT_FALSE(AudioManager::isLoaded("UI_shop_equip"));

  const size_t n = getForceLoadList().size();
  replaceWithTitle();
  step();  // the loader enters
  EXPECT_FALSE(AudioManager::isLoaded("HERO_jump_1"));
  EXPECT_TRUE(AudioManager::isLoaded("UI_click"));  // the start-up's, kept
  ASSERT_TRUE(titleNowLoading());
  EXPECT_FALSE(director().keyboardEnabled());
  EXPECT_TRUE(director().clearEveryFrame);
  EXPECT_TRUE(UIManager::hasWidget(*titleNowLoading()));
  // Step 1 was the first page; the title is asked for by the update that loads page n.
  for (size_t k = 2; k <= n; ++k) {
    EXPECT_FALSE(titleUI().startButton) << "update " << k;
    step();
  }
  EXPECT_TRUE(director().sceneChangePending());
  EXPECT_FALSE(titleUI().startButton);
  step();
  ASSERT_TRUE(titleUI().startButton);
  EXPECT_FALSE(titleNowLoading());
  EXPECT_TRUE(director().keyboardEnabled());
  EXPECT_FALSE(director().clearEveryFrame);
  // The stack was not touched: the level grid is still on top.
  EXPECT_EQ(UIStack::depth(), 2u);
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_LEVEL);
}

// What the title shows, from the first frame on and after a return from a level, came in its
// batch and is still held: a page left out is decoded while the title already draws.
TEST_F(TitleLoadersTest, EveryPageTheTitleShowsComesInItsBatch) {
  auto check = [](const char* road) {
    SCOPED_TRACE(road);
    const std::vector<std::string> list = getForceLoadList();
    const std::set<std::string> shown = shownPages();
    EXPECT_FALSE(shown.empty());
    for (const std::string& page : shown)
      EXPECT_NE(std::find(list.begin(), list.end(), page), list.end())
          << page << " is shown but not force-loaded";
    for (int slot = 1; slot <= static_cast<int>(list.size()); ++slot) {
      BitmapPtr held = forceLoadedSlot(slot);
      EXPECT_TRUE(held && held->name() == resources().bitmapFolder() + list[slot - 1])
          << "slot " << slot << " (" << list[slot - 1] << ")";
    }
  };
  for (const char* language : {"en", "zh-Hans"}) {
    SCOPED_TRACE(language);
    freshEngine();
    device().set("language", language);
    startGame();
    settle();
    check("start-up");
    startLevel(
        1, 1, [] {}, [] {}, false);
    for (int i = 0; i < 200 && !GameArbiter::getPlayer(); ++i) step();
    ASSERT_TRUE(GameArbiter::getPlayer());
    ASSERT_TRUE(returnToTitle());
    settle();
    check("return from a level");
  }
}

}  // namespace
}  // namespace quop::testing
