// The keys of world and level selection: the carousel's steps and its sliding lock, the
// grid's held directions with their repeat timeline, confirm and back only while no
// direction is held, the shop key, and the key-handler stack after every way back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/time.h"
#include "engine/scene/user_component.h"
#include "engine/services/analytics.h"
#include "tests/menus/selection_fixture.h"

namespace quop::testing {
namespace {

using namespace selection;

std::string analyticsLog() {
  std::ifstream in(analytics().file());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SelectionKeysTest : public SelectionTest {
 protected:
  // The repeat without the director's own updates: `n` updates of `dt` each; the updates
  // (1-based) in which the focus stepped.
  std::vector<int> hold(int keycode, int n, double dt = FIXED_UPDATE_INTERVAL) {
    UserComponent& u = *GetOuyaController()->userScript();
    key(EventType::KeyDown, keycode);
    std::vector<int> steps;
    for (int i = 1; i <= n; ++i) {
      const int before = state().curLvBtnIdx;
      const double timer = u.extraData()->getNumber("timer", 0);
      lvControllerUpdate(u, dt);
      if (state().curLvBtnIdx != before) {
        steps.push_back(i);
        EXPECT_EQ(u.extraData()->getNumber("timer", 0), timer) << "a step or a timer advance";
      }
    }
    return steps;
  }
  void focusTile(int level) {
    state().curLvBtnIdx = level;
    refreshLevelMenu();
  }
};

TEST_F(SelectionKeysTest, AHeldDirectionStepsOnTheSecondUpdateThenEverFasterDownToAFloor) {
  prepareSave(introSeen);
  startOnGrid();
  ASSERT_EQ(focusedTile(), 1);
  const std::vector<int> steps = hold(KEY_RIGHT, 600);
  ASSERT_EQ(steps.size(), 24u) << "every tile up to 25, none beyond";
  EXPECT_EQ(steps[0], 2);
  // The next step about half a second later.
  EXPECT_NEAR((steps[1] - steps[0]) * FIXED_UPDATE_INTERVAL, 0.5, 3 * FIXED_UPDATE_INTERVAL);
  int smallest = 1000;
  for (size_t i = 2; i < steps.size(); ++i) {
    const int gap = steps[i] - steps[i - 1];
    EXPECT_LE(gap, steps[i - 1] - steps[i - 2]) << "the repeat never slows down";
    smallest = std::min(smallest, gap);
  }
  // Five fixed steps of interval, and the update that steps.
  EXPECT_GE(smallest, 6);
  EXPECT_LE(smallest, 7);
  EXPECT_EQ(steps.back() - steps[steps.size() - 2], smallest) << "the floor is reached";
  EXPECT_EQ(focusedTile(), 25);
  // At the edge the timer waits.
  UserComponent& u = *GetOuyaController()->userScript();
  const double timer = u.extraData()->getNumber("timer", 0);
  lvControllerUpdate(u, 1.0);
  EXPECT_EQ(u.extraData()->getNumber("timer", 0), timer);
  // The key comes up: no more steps.
  key(EventType::KeyUp, KEY_RIGHT);
  EXPECT_FALSE(u.extraData()->getBool("moving", true));
  focusTile(3);
  lvControllerUpdate(u, 1.0);
  lvControllerUpdate(u, 1.0);
  EXPECT_EQ(state().curLvBtnIdx, 3);
}

TEST_F(SelectionKeysTest, FocusMovesInLevelOrderWithoutWrapping) {
  struct Row {
    int world, from, keycode, to;
  };
  const Row rows[] = {
      {1, 5, KEY_RIGHT, 6},
      {1, 21, KEY_LEFT, 20},
      {1, 1, KEY_LEFT, 1},
      {1, 1, KEY_UP, 1},
      {1, 3, KEY_DOWN, 8},
      {1, 18, KEY_DOWN, 23},
      {1, 23, KEY_DOWN, 23},
      {1, 25, KEY_RIGHT, 25},
      {CHRISTMAS_EPISODE_INDEX, 17, KEY_DOWN, 17},
      {CHRISTMAS_EPISODE_INDEX, 20, KEY_RIGHT, 20},
      {CHRISTMAS_EPISODE_INDEX, 12, KEY_DOWN, 17},
  };
  prepareSave([] {
    introsSeen();
    unlockEpisode(CHRISTMAS_EPISODE_INDEX);
  });
  startOnGrid();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.world) + ": " + std::to_string(r.from));
    if (state().currentEpisode != r.world) {
      tapKey(KEY_BACKSPACE);
      settle();
      pushLevelGrid(r.world);
      settle();
      ASSERT_EQ(state().levelButtons.size(), r.world == 1 ? 25u : 20u);
    }
    focusTile(r.from);
    hold(r.keycode, 2);
    key(EventType::KeyUp, r.keycode);
    EXPECT_EQ(state().curLvBtnIdx, r.to);
    EXPECT_EQ(focusedTile(), r.to);
  }
}

TEST_F(SelectionKeysTest, ConfirmAndBackWaitForTheArrowsButTheShopKeyDoesNot) {
  prepareSave(introSeen);
  int shops = 0;
  startOnGrid();
  functions().define(ENTER_SHOP, [&shops](CallArgs) -> Value {
    ++shops;
    return {};
  });
  const size_t clicks = effectsPlayed("UI_click");
  key(EventType::KeyDown, KEY_DOWN);
  tapKey(KEY_ENTER);
  tapKey(KEY_BACKSPACE);
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_LEVEL) << "nothing while Down is held";
  EXPECT_TRUE(titleUI().startButton) << "no level started";
  tapKey(KEY_A + 11);  // L
  EXPECT_EQ(shops, 1);
  EXPECT_NE(analyticsLog().find("EnterShop\tfrom select level\t"), std::string::npos);
  key(EventType::KeyUp, KEY_DOWN);
  EXPECT_EQ(effectsPlayed("UI_click") - clicks, 8u) << "one click per key event";
  focusTile(1);
  tapKey(KEY_BACKSPACE);
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
  tapKey(KEY_A + 11);
  EXPECT_EQ(shops, 2);
  EXPECT_NE(analyticsLog().find("EnterShop\tfrom select episode\t"), std::string::npos);
}

TEST_F(SelectionKeysTest, TheCarouselStepsOneCardAtATimeAndDropsKeysWhileItSlides) {
  prepareSave(introSeen);
  startOnCarousel();
  EpisodeLayer& layer = *state().ui->episodeLayer;
  size_t clicks = effectsPlayed("UI_click");
  tapKey(KEY_LEFT);
  EXPECT_EQ(effectsPlayed("UI_click"), clicks) << "no step before world 1";
  EXPECT_FALSE(layer.isInMoving());
  EXPECT_EQ(focusedCard(), 1);
  tapKey(KEY_RIGHT);
  tapKey(KEY_RIGHT);  // in the same update, before the slide has begun: dropped
  step();
  EXPECT_TRUE(layer.isInMoving());
  tapKey(KEY_RIGHT);  // while it slides: dropped
  settle();
  EXPECT_EQ(layer.getCurrentEpisodeButtonIndex(), 2);
  EXPECT_EQ(focusedCard(), 2);
  EXPECT_NEAR(layer.getPos().x, -488, 1);
  for (int i = 0; i < 3; ++i) {
    tapKey(KEY_RIGHT);
    settle();
  }
  EXPECT_EQ(focusedCard(), 4) << "no step after world 4";
  EXPECT_NEAR(layer.getPos().x, -3 * 488, 1);
  // Y on a locked world does nothing; Backspace goes back as A does.
  tapKey(OUYA_KEY_Y);
  step();
  EXPECT_TRUE(titleUI().startButton);
  tapKey(KEY_BACKSPACE);
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
  EXPECT_TRUE(titleUI().keyHandler);
  tapKey(KEY_ENTER);
  settle();
  ASSERT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
  EXPECT_EQ(focusedCard(), 4) << "the page is kept while the title stays";
  tapKey(KEY_A);
  settle();
  EXPECT_EQ(UIStack::getTop(), MS_TITLE);
}

TEST_F(SelectionKeysTest, ConfirmOnAnUnplayedWorldPlaysItsIntroIntoItsFirstLevel) {
  prepareSave(introSeen);
  startOnCarousel();
  tapKey(KEY_RIGHT);
  settle();
  LogCapture log;
  tapKey(KEY_ENTER);
  stepN(3);
  EXPECT_EQ(director().currentScene()->name(), "cutscene_2");
  tapKey(KEY_SPACE);
  step();
  tapKey(KEY_SPACE);
  stepN(60);
  EXPECT_TRUE(log.contains("Load next level: 2-1"));
}

TEST_F(SelectionKeysTest, YReplaysTheFocusedWorldsIntroAndReturnsToTheCarousel) {
  prepareSave(introSeen);
  startOnCarousel();
  tapKey(KEY_RIGHT);
  settle();
  tapKey(OUYA_KEY_Y);
  stepN(3);
  EXPECT_EQ(director().currentScene()->name(), "cutscene_2");
  EXPECT_EQ(UIStack::getTop(), MS_SELECT_EPISODE);
  tapKey(KEY_SPACE);
  step();
  tapKey(KEY_SPACE);
  ASSERT_TRUE(stepsUntilTitle());
  settle();
  ASSERT_TRUE(state().ui);
  EXPECT_EQ(state().ui->episodeLayer->getPos().y, 0) << "the carousel again";
  EXPECT_TRUE(state().carouselKeys);
}

TEST_F(SelectionKeysTest, EveryWayBackLeavesTheKeyStackAndTheHudAsTheyWere) {
  prepareSave(introSeen);
  startOnCarousel();
  // A stand-in shop over whichever page shows, which leaves again at once.
  functions().define(ENTER_SHOP, [](CallArgs) -> Value {
    UIStack::push(MS_SHOP);
    UIStack::pop();
    return {};
  });
  tapKey(KEY_BACKSPACE);
  settle();
  const size_t depth = keyHandlerDepth(), widgets = UIManager::registeredCount(),
               nodes = hudNodes();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    tapKey(KEY_ENTER);  // the carousel
    settle();
    EXPECT_EQ(keyHandlerDepth(), depth);
    tapKey(KEY_A + 11);
    settle();
    EXPECT_EQ(keyHandlerDepth(), depth);
    tapKey(KEY_ENTER);  // world 1's grid
    settle();
    EXPECT_EQ(keyHandlerDepth(), depth);
    tapKey(KEY_A + 11);
    settle();
    EXPECT_EQ(keyHandlerDepth(), depth);
    ASSERT_EQ(UIStack::getTop(), MS_SELECT_LEVEL);
    // The hide before the shop ends after the grid was built again: the new tiles stay.
    EXPECT_EQ(state().levelButtons.size(), 25u);
    EXPECT_TRUE(tile(1).node());
    tapKey(KEY_ENTER);  // level 1-1, then back into the grid
    stepN(60);
    ASSERT_TRUE(returnToTitle());
    settle();
    EXPECT_EQ(keyHandlerDepth(), depth);
    tapKey(KEY_BACKSPACE);
    settle();
    tapKey(KEY_BACKSPACE);
    settle();
    EXPECT_EQ(UIStack::getTop(), MS_TITLE);
    EXPECT_EQ(keyHandlerDepth(), depth);
    EXPECT_EQ(UIManager::registeredCount(), widgets);
    EXPECT_EQ(hudNodes(), nodes);
  }
}

}  // namespace
}  // namespace quop::testing
