// GameArbiter's listener lists, counters, stopwatch and score, the taps and the pause.
#include <gtest/gtest.h>

#include "actor/actor_interface.h"
#include "actor/player/player.h"
#include "core/constants.h"
#include "core/execution.h"
#include "core/user_component_types.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/level_specials.h"
#include "tests/level/level_fixture.h"

namespace quop::testing {
namespace {

using namespace GameArbiter;

// Adds nothing to LevelTest; it only gives these tests their own suite name.
class GameArbiterTest : public LevelTest {};

// The list keeps duplicates and calls them in order of registration. Removing a from [a, b, a]
// drops the earliest entry and leaves [b, a], so the order of calls changes too.
TEST_F(GameArbiterTest, ListenersAreCalledInOrderTwiceWhenRegisteredTwiceAndRemovedOneAtATime) {
  const Function* a = recorder("a");
  const Function* b = recorder("b");
  registerTapEvent(a);
  registerTapEvent(b);
  registerTapEvent(a);
  quop();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  calls.clear();
  unregisterTapEvent(a);  // the first of the two
  quop();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  calls.clear();
  // This function is new and in no list, so removing it must leave the other entries alone.
  unregisterTapEvent(recorder("never registered"));
  unregisterTapEvent(a);
  unregisterTapEvent(a);  // none left: nothing happens
  quop();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

// The list starts as [a, b]. In the first call a removes b and appends c, so only a runs and [a,
// c] remains. The second call runs a and c, and leaves a further c for a third.
TEST_F(GameArbiterTest, AListenerRemovedDuringTheCallIsNotCalledAndOneAddedWaitsForTheNext) {
  const Function* b = recorder("b");
  const Function* c = recorder("c");
  // b and c are created first because this listener uses both. It captures by reference, so it may
  // only run while this test body is active.
  const Function* a = define("test.a", [&](CallArgs) -> Value {
    calls.push_back("a");
    unregisterGameOverEvent(b);  // b comes later in this very call
    registerGameOverEvent(c);
    return {};
  });
  registerGameOverEvent(a);
  registerGameOverEvent(b);
  die();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  calls.clear();
  die();  // c was there when this call began; the second c, added now, waits
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(GameArbiterTest, AListenerThatRemovesItselfDoesNotDisturbTheOthers) {
  const Function* b = recorder("b");
  // Declared before it is defined so that the lambda can name it. The capture by reference
  // matters: a copy would hold the null from this line, and the listener would try to remove
  // nothing.
  const Function* a = nullptr;
  a = define("test.a", [&](CallArgs) -> Value {
    calls.push_back("a");
    unregisterStarDestroyEvent(a);
    return {};
  });
  registerStarDestroyEvent(a);
  registerStarDestroyEvent(b);
  notifyStarDestroyed(nullptr);
  notifyStarDestroyed(nullptr);
  // b must still run in the first call, although a has just left the list in front of it. "nil" is
  // the null star as the recorder writes it down.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b nil", "b nil"}));
}

TEST_F(GameArbiterTest, StarsCoinsAndItemsAreCountedAndTellTheirListeners) {
  // The port is replaced so that the total is a known 250. Coin listeners are told this total, not
  // the level's own count, which is 1 at that moment.
  arbiter_records::port().getCoinCount = logged("getCoinCount", int64_t{250});
  registerStarChangeEvent(recorder("stars"));
  registerCoinChangeEvent(recorder("coins"));
  // Each star calls the listeners with the new count. The fourth shows that counting goes on past
  // the three that matter for the score.
  for (int i = 0; i < 4; ++i) collectStar();
  collectCoin();
  EXPECT_EQ(getStarCount(), 4);  // no upper limit
  EXPECT_EQ(calls, (std::vector<std::string>{"stars 1", "stars 2", "stars 3", "stars 4",
                                             "getCoinCount", "coins 250"}));
  // With the coin above this makes 7. The big coin adds 1000, which gives the 1007 checked below.
  // Stars and plain coins don't count as special items, hence the false in between.
  for (int i = 0; i < 6; ++i) collectCoin();
  EXPECT_FALSE(hasObtainedSpecialItem());
  collectBigCoin();
  collectKey();
  // The number is the suit's id. It is stored with the item and also picks the entry of SUITDATA()
  // that supplies the description.
  collectChest(3);
  EXPECT_TRUE(hasObtainedSpecialItem());
  EXPECT_EQ(getCurrentLevelCoinCount(), 1007);
  const auto& items = getIngameItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].category, ITEM_BIG_COIN);
  EXPECT_EQ(items[0].type, TYPE_PERMANENT);
  EXPECT_EQ(items[1].category, ITEM_KEY);
  EXPECT_EQ(items[1].id, 1);
  EXPECT_EQ(items[1].type, TYPE_CONSUMABLE);
  EXPECT_EQ(items[2].category, ITEM_SUIT);
  EXPECT_EQ(items[2].id, 3);
  EXPECT_EQ(items[2].type, TYPE_EQUIPMENT);
  EXPECT_EQ(items[2].description, SUITDATA()[3].description);
}

// Listeners run before the star is taken out, so for s1 they still see 2 entries. For a node not
// in the list they are called all the same, and nothing more is removed.
TEST_F(GameArbiterTest, AStarLeavesTheListAfterItsListenersAndAnUnknownNodeStillTellsThem) {
  auto level = Node::create("level");
  Node* s1 = level->addChild(Node::create("s1"));
  Node* s2 = level->addChild(Node::create("s2"));
  Node* other = level->addChild(Node::create("other"));
  // Writes straight into the arbiter's own list through the returned reference. `other` is left
  // out on purpose.
  getStarNodes() = {s1, s2};
  const Function* check = define("test.check", [&](CallArgs args) -> Value {
    calls.push_back(arg(args, 0).asNode()->name() + " listed " +
                    std::to_string(getStarNodes().size()));
    return {};
  });
  registerStarDestroyEvent(check);
  notifyStarDestroyed(s1);
  notifyStarDestroyed(other);
  EXPECT_EQ(calls, (std::vector<std::string>{"s1 listed 2", "other listed 1"}));
  ASSERT_EQ(getStarNodes().size(), 1u);
  EXPECT_EQ(getStarNodes()[0].get(), s2);
}

// The achievement is tied to reaching exactly 50: 49 deaths report nothing, the 50th reports once,
// and the 51st is counted but not reported again.
TEST_F(GameArbiterTest, TheFiftiethDeathEarnsItsAchievementOnce) {
  arbiter_records::port().updateAchievementAndSave = logged("updateAchievementAndSave");
  for (int i = 0; i < 49; ++i) currentLevelDie();
  EXPECT_TRUE(calls.empty());
  currentLevelDie();
  currentLevelDie();
  EXPECT_EQ(calls, (std::vector<std::string>{"updateAchievementAndSave ingame_1005 100"}));
  EXPECT_EQ(getCurrentLevelDeathCount(), 51);
  clearCurrentLevelDeathCount();
  EXPECT_EQ(getCurrentLevelDeathCount(), 0);
  // Retries have a counter of their own, which neither the deaths nor their clearing touch.
  retry();
  retry();
  EXPECT_EQ(getRetryTimes(), 2);
  clearRetryTimes();
  EXPECT_EQ(getRetryTimes(), 0);
}

// 60 steps make one second. The 30 steps before the start don't count, nor do the 60 during the
// pause, so the stopwatch started with false reads 60 / 60 = 1.0.
TEST_F(GameArbiterTest, TheStopwatchCountsWithOrWithoutPausesAndStopsWhenRead) {
  EXPECT_EQ(GetDiffTime(), 0);  // not running
  steps(30);
  restartTimer(false);
  steps(60);
  director().pause();
  steps(60);
  director().resume();
  EXPECT_DOUBLE_EQ(GetDiffTime(), 1.0);
  EXPECT_EQ(GetDiffTime(), 0);  // stopped by the read
  restartTimer(true);
  director().pause();
  steps(90);
  director().resume();
  restartTimer(true);  // one stopwatch: the second start replaces the first
  // If the first start still held and its 90 paused steps counted, the read would be (90 + 30) /
  // 60 = 2.0. The expected 0.5 comes from these 30 steps alone.
  steps(30);
  EXPECT_DOUBLE_EQ(GetDiffTime(), 0.5);
}

// One cleared level: where it is, how long it took and how many stars were taken, followed by the
// expected scores. The total is the sum of the two bonuses.
struct ScoreCase {
  int episode, level;
  int steps;  // 60 per second
  int stars;
  bool cheat;
  int timeBonus, starBonus, total;
};

// The time bonus is (standard + 8 - seconds) x 100, never below 0, and is then scaled by stars:
// whole for three, 0.3 for two, 0.2 for one, 0.1 for none. For 12.5 s against 10 that gives 550,
// 165, 110 and 55. The star bonus is 0, 100, 300 or 700.
TEST_F(GameArbiterTest, ScoresTheClearTimeAgainstTheStandardTimeAndTheStars) {
  const std::vector<ScoreCase> cases = {
      {1, 1, 750, 3, false, 550, 700, 1250},  // 12.5 s, standard 10: (18 - 12.5) x 100
      {1, 1, 750, 2, false, 165, 300, 465},
      {1, 1, 750, 1, false, 110, 100, 210},
      {1, 1, 750, 0, false, 55, 0, 55},
      {1, 1, 750, 4, false, 550, 700, 1250},   // a fourth star scores as three
      {1, 1, 1080, 3, false, 0, 700, 700},     // 18 s: nothing saved
      {1, 1, 1200, 2, false, 0, 300, 300},     // later still: never negative
      {4, 25, 60, 3, false, 8800, 700, 9500},  // standard 81
      {901, 20, 0, 0, false, 870, 0, 870},
      {5, 1, 60, 3, false, 700, 700, 1400},  // no standard time: 0
      {1, 1, 750, 3, true, 0, 0, 0},         // the skip level
  };
  for (const auto& c : cases) {
    // A fresh engine and arbiter for each case, so that stars, clock and the cheat flag of the
    // previous case don't leak into the next score.
    resetEngine();
    setupGameArbiter();
    _setGameEpisodeIndex(c.episode);
    _setGameLevelIndex(c.level);
    arbiter::state().isCheatLevel = c.cheat;
    for (int i = 0; i < c.stars; ++i) collectStar();
    // These steps are the whole clear time, as the engine was reset just before. They must lie
    // between the setup and levelClear(), which fixes the time and the scores read below.
    steps(c.steps);
    levelClear();
    SCOPED_TRACE(std::to_string(c.episode) + "-" + std::to_string(c.level) + " " +
                 std::to_string(c.steps) + " steps " + std::to_string(c.stars) + " stars");
    // Holds for the skip level too: its time is measured as usual, and only its scores are 0.
    EXPECT_DOUBLE_EQ(getLevelClearTime(), c.steps / 60.0);
    EXPECT_EQ(getTimeBonusScore(), c.timeBonus);
    EXPECT_EQ(getStarBonusScore(), c.starBonus);
    EXPECT_EQ(getTotalScore(), c.total);
  }
}

// Episodes 1 and 4 stand for the worlds, where the full count of 25 exceeds the normal 20. The
// Christmas episode has 20 by both counts. Numbers without an episode, such as 5 and 6, give no
// value.
TEST_F(GameArbiterTest, EpisodeTables) {
  EXPECT_EQ(getEpisodeLevelCount(1), 25);
  EXPECT_EQ(getNormalLevelCount(4), 20);
  EXPECT_EQ(getEpisodeLevelCount(CHRISTMAS_EPISODE_INDEX), 20);
  EXPECT_EQ(getNormalLevelCount(CHRISTMAS_EPISODE_INDEX), 20);
  EXPECT_FALSE(getEpisodeLevelCount(5));
  EXPECT_FALSE(getNormalLevelCount(6));
  EXPECT_EQ(getEpisodeStarsRequirement(1), 0);
  EXPECT_EQ(getEpisodeStarsRequirement(4), 135);
  EXPECT_EQ(standardLevelPassTime(2, 21), 68);
  EXPECT_EQ(standardLevelPassTime(3, 24), 59);
  EXPECT_FALSE(standardLevelPassTime(901, 21));
}

// Every level's standard pass time, as the game's design gives them.
TEST_F(GameArbiterTest, EveryStandardPassTime) {
  // Entry i of a row belongs to level i + 1, since levels count from 1 and the vector from 0.
  const std::pair<int, std::vector<int>> table[] = {
      {1, {10, 17, 10, 8,  7,  14, 16, 8,  14, 18, 8,  12, 14,
           13, 11, 13, 14, 18, 12, 11, 10, 17, 13, 18, 40}},
      {2, {12, 20, 17, 24, 19, 10, 23, 18, 13, 27, 11, 15, 24,
           19, 16, 12, 22, 28, 27, 24, 68, 70, 29, 31, 44}},
      {3, {13, 11, 23, 12, 14, 10, 15, 33, 26, 24, 16, 24, 32,
           10, 22, 25, 28, 21, 32, 35, 29, 27, 63, 59, 26}},
      {4, {8,  16, 19, 22, 27, 26, 28, 24, 29, 39, 8,  15, 15,
           28, 41, 10, 35, 32, 46, 16, 30, 18, 34, 38, 81}},
      {CHRISTMAS_EPISODE_INDEX,
       {14, 19, 34, 29, 15, 18, 25, 49, 55, 21, 51, 20, 38, 20, 28, 47, 42, 35, 47, 79}},
  };
  for (const auto& [episode, times] : table) {
    for (size_t i = 0; i < times.size(); ++i)
      EXPECT_EQ(standardLevelPassTime(episode, static_cast<int>(i) + 1), times[i])
          << episode << "-" << i + 1;
    // Both ends of the range are tried: the level after the last one and level 0 have no time.
    EXPECT_FALSE(standardLevelPassTime(episode, static_cast<int>(times.size()) + 1));
    EXPECT_FALSE(standardLevelPassTime(episode, 0));
  }
  // An unknown episode has no time either. The scoring then reckons with 0, as its case for level
  // 5-1 shows.
  EXPECT_FALSE(standardLevelPassTime(5, 1));
}

TEST_F(GameArbiterTest, TutorialCardsFromTheirTableThenTheBigCoinOfTheLevelsSpecialItems) {
  struct Case {
    int episode, level;
    // Empty when no card is shown, which is a different answer from any card number.
    std::optional<int> card;
  };
  const Case cases[] = {
      {1, 1, 1},   {1, 14, 7},   {901, 1, 13},
      {4, 6, 12},  {1, 7, 5},     // a key level keeps its own card
      {1, 19, 14}, {2, 9, 14},    // a big coin
      {3, 14, 14}, {4, 16, 14},   // a key, then a big coin
      {1, 9, {}},  {1, 24, {}},   // a key, a chest: no card
      {1, 5, {}},  {901, 2, {}},  // no special item at all
  };
  // A level's own card wins. Otherwise a big coin anywhere among its special items gives card 14.
  // In 3-14 the key is listed first, so looking at the first item alone would miss the coin.
  for (const Case& c : cases)
    EXPECT_EQ(tutorialCardOf(c.episode, c.level), c.card) << c.episode << "-" << c.level;
}

TEST_F(GameArbiterTest, LevelSpecialsListTheKeyBeforeTheBigCoinAndNothingForAnEmptyLevel) {
  // Levels without special items return a null pointer rather than an empty list, so the pointer
  // is checked before it is followed.
  ASSERT_TRUE(levelSpecials(3, 14));
  EXPECT_EQ(*levelSpecials(3, 14), (std::vector<int>{ITEM_KEY, ITEM_BIG_COIN}));
  EXPECT_EQ(*levelSpecials(2, 24), (std::vector<int>{ITEM_SUIT}));
  EXPECT_EQ(levelSpecials(1, 1), nullptr);
  EXPECT_EQ(levelSpecials(CHRISTMAS_EPISODE_INDEX, 5), nullptr);
  // Five keys and one chest in every world.
  for (int world = 1; world <= 4; ++world) {
    // Null levels are skipped in the loop below. Each comparison adds 0 or 1, so one pass fills
    // both counters, and big coins go into neither.
    int keys = 0, chests = 0;
    for (int level = 1; level <= 25; ++level)
      if (const std::vector<int>* items = levelSpecials(world, level))
        for (int item : *items) keys += item == ITEM_KEY, chests += item == ITEM_SUIT;
    EXPECT_EQ(keys, 5) << "world " << world;
    EXPECT_EQ(chests, 1) << "world " << world;
  }
}

TEST_F(GameArbiterTest, ATapPassesTheHeroFirstThenTheListenersAndTheReleaseLikewise) {
  actor::player::setupPlayer();
  auto level = Node::create("level");
  // Each listener reads whether the hero holds the tap: he has it before they do.
  auto holding = [this](const char* label) {
    // `label` is captured by value because the listener is called long after `holding` has
    // returned. Without a hero the null check comes first, and the answer is "not holding".
    return define(std::string("test.") + label, [this, label](CallArgs) -> Value {
      Node* hero = getPlayer();
      calls.push_back(std::string(label) + (hero && playerControllerIsHolding(hero->gameObject())
                                                ? " holding"
                                                : " not holding"));
      return {};
    });
  };
  registerTapEvent(holding("tap"));
  registerTapReleaseEvent(holding("release"));
  // No hero exists yet, so this first round shows that taps and releases reach their listeners
  // without one.
  quop();
  quopRelease();
  EXPECT_EQ(calls, (std::vector<std::string>{"tap not holding", "release not holding"}));
  calls.clear();
  Node* hero = create_player(level.get(), 100, 100, 1, false);
  ASSERT_TRUE(hero);
  // Makes him the hero that getPlayer() finds, which both the tap and the listeners depend on.
  arbiter::state().tryoutPlayer = hero;
  visit(*level, "onStart");  // his controller takes taps once started
  quop();
  quopRelease();
  // On release the hero lets go before the listeners run, so they already see him without the tap.
  EXPECT_EQ(calls, (std::vector<std::string>{"tap holding", "release not holding"}));
}

TEST_F(GameArbiterTest, PauseStopsTheDirectorAndPhysicsAndResumeGivesPhysicsBackAsItWas) {
  auto scene = Node::create("scene");
  // The component's type is of no importance here. It only carries the two functions that record
  // being called.
  UserComponent* comp = addUserComponent(*scene->gameObject(), GAMEPLAY_STAR_TYPE);
  for (const char* name : {"onPause", "onResume"})
    comp->setFunction(name, define(std::string("test.") + name, [this, name](CallArgs) -> Value {
                        calls.push_back(name);
                        return {};
                      }));
  director().replaceScene(std::move(scene));
  director().applySceneChanges();

  // Physics may already be off when the pause begins, and resuming must not switch it on then. The
  // round with false covers this.
  for (bool before : {true, false}) {  // playing, and during the camera tour
    physicsWorld().setEnabled(before);
    pause(true);
    EXPECT_TRUE(isGamePaused());
    EXPECT_TRUE(director().isPaused());
    EXPECT_FALSE(physicsWorld().enabled());
    // Physics is already off here. Remembering its state again would store false, and the round
    // with true would end with physics still disabled.
    pause(true);  // a second pause keeps what was before the first
    pause(false);
    EXPECT_FALSE(isGamePaused());
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(physicsWorld().enabled(), before);
  }
  // Components are told about each pause, even a repeated one, but there is a single resume. Each
  // round thus adds two onPause and one onResume.
  EXPECT_EQ(calls, (std::vector<std::string>{"onPause", "onPause", "onResume", "onPause", "onPause",
                                             "onResume"}));
}

// The tap runs the tour's remaining actions to their end at once. The last step clears the flag,
// the action list is empty, and the level clock starts at 90 / 60 = 1.5 s.
TEST_F(GameArbiterTest, TheTapThatEndsTheCameraTourIsNotCountedAndRestartsTheLevelClock) {
  arbiter::State& s = arbiter::state();
  // Taps are counted by an ordinary listener, so without this registration the count would stay at
  // 0 and the last check would fail.
  registerTapEvent(arbiter::tapCounter());
  s.playingCameraTour = true;
  // A stand-in for the tour: its end clears the flag, as the tour's completion step does.
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<WaitExecution>(nullptr, 100),
                             std::make_unique<CallbackExecution>(
                                 nullptr, [&] { s.playingCameraTour = false; }))));
  steps(90);
  quop();
  EXPECT_FALSE(cameratourState());
  EXPECT_EQ(getTapCount(), 0);
  EXPECT_DOUBLE_EQ(levelStartTime(), 1.5);
  EXPECT_EQ(director().actions().count(), 0u);
  // With the tour over, the same call is an ordinary tap again and reaches the counter.
  quop();
  EXPECT_EQ(getTapCount(), 1);
}

}  // namespace
}  // namespace quop::testing
