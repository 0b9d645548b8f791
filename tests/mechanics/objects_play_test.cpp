// The level objects in the game itself: small levels that the test writes, played headless
// by the game program from its spawn point to its goal, the outcome read from its outcome
// line and from the save file it leaves. Runs of one test share the save, as a player's
// sessions do.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/device.h"
#include "mechanics/hit_trigger.h"
#include "mechanics/rolling_stone.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/mechanics/items_world.h"
#include "tests/support/game_run.h"

namespace quop::testing {
namespace {

constexpr int kEpisode = 1, kLevel = 3;

class ObjectsPlayTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    if (!std::filesystem::exists(gameProgram())) GTEST_SKIP() << "no game at " << gameProgram();
    saves = documents() / "saves";
    std::filesystem::create_directories(saves);
  }
  // Ground from x 0 to 3000 (top at 550) under a spawn point at x 300.
  void flatLevelFrom(double direction = 1) {
    addGround(0, 3000, 550);
    addSpawnPoint({300, 500}, direction);
  }
  // Plays the level as level 1-3 until its clear (at most `maxSteps`); the outcome line.
  std::string playUntilClear(const std::string& file, int maxSteps = 2400) {
    EXPECT_TRUE(writeLevel(file));
    GameRun run = runGame(saves, documents(),
                          {"--level-file", (documents() / file).string(), "--level",
                           std::to_string(kEpisode) + "-" + std::to_string(kLevel), "--until",
                           "clear", "--max-steps", std::to_string(maxSteps)});
    EXPECT_TRUE(run.code == 0 || run.code == 1) << run.err;
    EXPECT_EQ(run.err.find("cannot proceed"), std::string::npos) << run.err;
    return run.out;
  }
  // The save record as the game left it.
  void readTheSave() {
    device().set("documents", saves.string());
    restoreSaveData();
  }
  // The outcome line without its steps and time.
  static std::string what(const std::string& outcome) {
    return outcome.substr(0, outcome.find(" steps="));
  }
  static int stepsOf(const std::string& outcome) {
    size_t at = outcome.find(" steps=");
    return at == std::string::npos ? -1 : std::stoi(outcome.substr(at + 7));
  }
  // Empties the scene for the next level the test writes.
  void clearLevel() {
    clearCallbacks(*scene);
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }

  std::filesystem::path saves;
  std::vector<Handle<Node>> specialItems;
};

TEST_F(ObjectsPlayTest, EverythingTakenOnTheWayIsCountedAndTheClearBooksItForGood) {
  readTheSave();
  const int64_t coinsBefore = getCoinCount();
  const int keysBefore = getKeyCount();
  flatLevelFrom();
  Node* trigger = addObject({450, 500}, "data/gfx/cameratrigger.yaml", 60);
  add(trigger, GAMEPLAY_HITTRIGGER_TYPE, initHitTriggerComponent);
  addStar({550, 500});
  addStar({700, 500});
  for (double x : {850, 900, 950}) addCoin({x, 500});
  addBigCoin({1050, 490});
  addKey({1200, 500});
  addChest({1350, 500}, 3);
  addGoal({1600, 500});
  std::string first = playUntilClear("all.dat");
  EXPECT_EQ(what(first), "clear stars=2 coins=1003") << first;
  readTheSave();
  EXPECT_EQ(getCollectableCount(kEpisode, kLevel), 2);
  EXPECT_EQ(getCoinCount(), coinsBefore + 1003) << "three coins and the big coin";
  EXPECT_EQ(getKeyCount(), keysBefore + 1);
  EXPECT_TRUE(hasItemById(ITEM_SUIT, 3)) << "the chest's costume";
  for (int category : {ITEM_BIG_COIN, ITEM_KEY, ITEM_SUIT})
    EXPECT_FALSE(canSpecialItemAppear(kEpisode, kLevel, category, 3)) << category;

  // The next session of the game reads the save back: the special items are not there any
  // more, the rest is.
  std::string again = playUntilClear("all.dat");
  EXPECT_EQ(what(again), "clear stars=2 coins=3") << again;
  readTheSave();
  EXPECT_EQ(getCoinCount(), coinsBefore + 1006);
  EXPECT_EQ(getKeyCount(), keysBefore + 1) << "no second key";
  // And so in a play of that level here, each of the three left without look or contacts.
  GameArbiter::_setGameEpisodeIndex(kEpisode);
  GameArbiter::_setGameLevelIndex(kLevel);
  ASSERT_NE(playLevelFile("all.dat"), nullptr);
  for (int type : {GAMEPLAY_BIG_COIN_TYPE, GAMEPLAY_KEY_TYPE, GAMEPLAY_TREASURE_CHEST_TYPE}) {
    std::vector<Node*> found = nodesWith(type);
    ASSERT_EQ(found.size(), 1u);
    specialItems.emplace_back(found[0]);
  }
  startPlay({300, 500});
  ASSERT_GT(stepsUntil([&] { return hero->position().x > 1450; }, 1200), 0);
  EXPECT_EQ(GameArbiter::getStarCount(), 2);
  EXPECT_EQ(GameArbiter::getCurrentLevelCoinCount(), 3);
  EXPECT_TRUE(GameArbiter::getIngameItems().empty());
  for (const Handle<Node>& item : specialItems) {
    ASSERT_TRUE(item) << "hidden, never taken";
    EXPECT_EQ(item->gameObject()->get<Fixture>(), nullptr);
  }
}

TEST_F(ObjectsPlayTest, TheHeroSetsOffFromTheSpawnPointTheWayItFaces) {
  struct Case {
    double direction;
    const char* outcome;
  } cases[] = {{-1, "clear stars=1 coins=0"}, {1, "running stars=0 coins=0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    addGround(0, 3000, 550);
    addSpawnPoint({1500, 500}, c.direction);
    addStar({1300, 500});  // on the left of the start, as the goal is
    addGoal({1000, 500}, true);
    EXPECT_EQ(what(playUntilClear("start.dat", 900)), c.outcome);
    clearLevel();
  }
}

TEST_F(ObjectsPlayTest, AStarItsTimerDismissesBeforeTheHeroComesIsNotCounted) {
  flatLevelFrom();
  Node* near = addStar({500, 500});
  addStarTimer({500, 420}, near, 8.0);
  Node* far = addStar({1400, 500});
  addStarTimer({1400, 420}, far, 1.0);
  addGoal({1600, 500});
  EXPECT_EQ(what(playUntilClear("timed.dat")), "clear stars=1 coins=0");
}

TEST_F(ObjectsPlayTest, TheClearComesTheGoalsWaitAfterTheHerosArrival) {
  int cleared[2] = {};
  double waits[2] = {1.5, 3.0};
  for (int i = 0; i < 2; ++i) {
    flatLevelFrom();
    Node* goal = addGoal({800, 500});
    comp(goal, GAMEPLAY_GOAL_TYPE)->extraData()->set("waitTime", waits[i]);
    std::string outcome = playUntilClear("goal.dat");
    EXPECT_EQ(what(outcome), "clear stars=0 coins=0");
    cleared[i] = stepsOf(outcome);
    clearLevel();
  }
  // The hero arrives at the same step in both levels.
  EXPECT_NEAR(cleared[1] - cleared[0], (waits[1] - waits[0]) * 60, 1);
}

TEST_F(ObjectsPlayTest, ARollingStoneInHisWayDoesNotSlowTheHero) {
  // The same walk to the goal with and without a stone to push along most of the way.
  int cleared[2] = {};
  for (bool stone : {false, true}) {
    SCOPED_TRACE(stone ? "pushing a stone" : "walking");
    flatLevelFrom();
    if (stone) {
      Node* n = addCircle({600, 499}, 50, BodyType::Dynamic);
      n->gameObject()->add<Sprite>();
      n->gameObject()->add<BitmapSource>()->load("data/gfx/rollingstone.yaml");
      add(n, GAMEPLAY_ROLLINGSTONE_TYPE, initRollingStoneComponent);
    }
    addGoal({2000, 500});
    std::string outcome = playUntilClear("stone.dat");
    EXPECT_EQ(what(outcome), "clear stars=0 coins=0");
    cleared[stone] = stepsOf(outcome);
    clearLevel();
  }
  ASSERT_GT(cleared[0], 0);
  // Pushing the stone 1300 units on: within a few steps of the walk alone.
  EXPECT_LT(cleared[1], cleared[0] * 1.05) << cleared[1] << " steps against " << cleared[0];
}

}  // namespace
}  // namespace quop::testing
