// Coins: the hero's body takes them and the level counts them; each pops where it was
// touched, in world space, and is freed after its pop; the ring climbs while coins follow
// within two seconds of real time and starts again at every level start.
#include "mechanics/coin.h"

#include "engine/base/clock.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

// Pickups are tested by a hero walking over a row of coins and by calling a coin's begin-contact
// function directly with a chosen fixture. Real time is the member now, which moves only when a
// test adds to it, so the two-second rule does not depend on how fast the test runs or how many
// physics steps pass. The results are read from the level's coin count, the recorded coin-change
// calls, the coin's pop flag and the sounds played. A coin must have had its start visit before it
// is touched.
class CoinTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    setRealTimeClock([this] { return now; });
    // The recorder has to exist under this name before the next line looks it up.
    calls.record("test.coinChange");
    GameArbiter::registerCoinChangeEvent(functions().find("test.coinChange"));
  }
  // The clock function holds a pointer to this test object, so it is taken out before the object
  // is destroyed.
  void TearDown() override {
    setRealTimeClock({});
    ItemsTest::TearDown();
  }
  // Gives the ladder steps in the order they were played. The prefix is 13 characters long, so
  // ITEM_getcoin_6 becomes 6; other sounds are left out.
  static std::vector<std::string> rings() {
    std::vector<std::string> out;
    for (const std::string& s : played())
      if (s.rfind("ITEM_getcoin_", 0) == 0) out.push_back(s.substr(13));
    return out;
  }
  double now = 100;  // real time, seconds
};

// The ladder is asked directly, with no coin or scene. After step 8 it goes round 6, 7, 8, so coin
// nine rings 6 and coin twelve 6 again. In the last case the times are 105, 107, 109.01 and
// 109.51: the gap of 2.01 restarts at 1 and the next coin rings 2.
TEST_F(CoinTest, TheRingClimbsWhileCoinsFollowWithinTwoSecondsOfRealTime) {
  struct Case {
    const char* what;
    std::vector<double> gaps;  // seconds before each pickup
    std::vector<int> steps;
  } cases[] = {
      {"twelve quick coins", std::vector<double>(12, 0.1), {1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 6}},
      {"exactly two seconds apart", {5, 2.0, 2.0}, {1, 2, 3}},
      {"a moment more than two", {5, 2.0, 2.01, 0.5}, {1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ladder's state outlives a case, so without this the second case would depend on where
    // the first one ended.
    restartCoinLadder();
    double t = 100;
    std::vector<int> got;
    for (double gap : c.gaps) {
      t += gap;
      got.push_back(std::stoi(nextCoinSound(t).substr(13)));
    }
    EXPECT_EQ(got, c.steps);
  }
}

TEST_F(CoinTest, TheHeroCollectsARowOfCoinsEachPoppingAndFreedAfterwards) {
  addGround(0, 3000, 550);
  for (int i = 0; i < 10; ++i) addCoin({450.0 + 40 * i, 505});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  std::vector<Node*> coins = nodesWith(GAMEPLAY_COIN_TYPE);
  ASSERT_EQ(coins.size(), 10u);
  // The coins are freed during the test, and only a handle can still be asked about a node after
  // that.
  std::vector<Handle<Node>> handles(coins.begin(), coins.end());
  startPlay({300, 500});
  int lastCount = 0;
  // The limit of 900 steps makes a hero who gets stuck fail the count below instead of looping
  // forever.
  for (int i = 0; i < 900 && GameArbiter::getCurrentLevelCoinCount() < 10; ++i) {
    steps(1);
    now += 0.05;  // a coin every few tenths of a second
    if (GameArbiter::getCurrentLevelCoinCount() != lastCount) {
      lastCount = GameArbiter::getCurrentLevelCoinCount();
      // The row lies in his path from left to right, so the coin taken as number n is at index n -
      // 1. It can still be read here because its pop has only just begun.
      Node* taken = coins[static_cast<size_t>(lastCount - 1)];
      EXPECT_TRUE(comp(taken, GAMEPLAY_COIN_TYPE)->extraData()->getBool("pop"));
      EXPECT_NE(comp(taken, GAMEPLAY_COIN_TYPE)->function("onUpdate"), nullptr);
    }
  }
  EXPECT_EQ(GameArbiter::getCurrentLevelCoinCount(), 10);
  EXPECT_EQ(calls.callsOf("test.coinChange").size(), 10u);
  EXPECT_EQ(rings(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "6", "7"}));
  steps(20);
  for (const auto& h : handles) EXPECT_FALSE(h) << "freed once its pop has played";
}

TEST_F(CoinTest, ACoinOnAMovingParentPopsWhereItWasTouched) {
  Node* platform = scene->addChild(Node::create("platform"));
  platform->setPosition({300, 200});
  Node* coin = addCoin({20, -30}, platform);
  hero = create_player(scene, 0, 0, 1, false);
  visit(*scene, "onStart");
  // The contact has no points: the pop starts from the coin's own place, not from a contact point.
  fixture(coin)->beginContact()(*fixture(coin), *hero->gameObject()->get<Fixture>(), {}, 0);
  EXPECT_EQ(coin->parent(), scene);
  // The platform's (300, 200) plus the local (20, -30) is (320, 170) in the world. The coin moves
  // up to the scene and keeps that place.
  EXPECT_EQ(coin->position(), (Vec2{320, 170}));
  // The platform moves 8 * 5 = 40 to the right, so a coin still riding on it would end at x = 360.
  for (int i = 0; i < 8; ++i) {
    platform->setPosition(platform->position() + Vec2{5, 0});
    steps(1);
  }
  EXPECT_NEAR(coin->position().x, 320, 1e-6) << "it does not ride on";
  EXPECT_NEAR(coin->position().y, 170 - 36, 0.5) << "its hop, from where it was touched";
}

TEST_F(CoinTest, OnlyTheHerosBodyTakesACoin) {
  Node* coin = addCoin({100, 100});
  hero = create_player(scene, 400, 100, 1, false);
  visit(*scene, "onStart");
  Node* box = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  // The hero's collision id on a plain box shows that the id alone is not enough to take a coin.
  fixture(box)->setCollisionId(PLAYER_COLLISION_TYPE);  // not the hero for all its id
  for (Fixture* other :
       {findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE),
        findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE), fixture(box)}) {
    ASSERT_NE(other, nullptr);
    fixture(coin)->beginContact()(*fixture(coin), *other, {}, 0);
  }
  EXPECT_EQ(GameArbiter::getCurrentLevelCoinCount(), 0);
  EXPECT_FALSE(comp(coin, GAMEPLAY_COIN_TYPE)->extraData()->getBool("pop"));
  EXPECT_TRUE(played().empty());
  Fixture& body = *hero->gameObject()->get<Fixture>();
  fixture(coin)->beginContact()(*fixture(coin), body, {}, 0);
  // The taken coin is still there while it pops, so a second touch can reach it and must not count
  // again.
  fixture(coin)->beginContact()(*fixture(coin), body, {}, 0);
  EXPECT_EQ(GameArbiter::getCurrentLevelCoinCount(), 1) << "taken once";
}

TEST_F(CoinTest, TheFirstCoinOfALevelStartRingsTheFirstStep) {
  Node* a = addCoin({100, 100});
  Node* b = addCoin({200, 100});
  Node* c = addCoin({300, 100});
  hero = create_player(scene, 600, 100, 1, false);
  visit(*scene, "onStart");
  Fixture& body = *hero->gameObject()->get<Fixture>();
  fixture(a)->beginContact()(*fixture(a), body, {}, 0);
  now += 0.2;
  fixture(b)->beginContact()(*fixture(b), body, {}, 0);
  now += 0.2;
  // Only 0.4 seconds pass in all, so without the restart at the level start the third coin would
  // ring step 3.
  visit(*scene, "onStart");  // the level starts again (a reload)
  fixture(c)->beginContact()(*fixture(c), body, {}, 0);
  EXPECT_EQ(rings(), (std::vector<std::string>{"1", "2", "1"}));
}

TEST_F(CoinTest, ACoinWithoutItsFixtureOrAnimationStopsWithItsError) {
  struct Case {
    bool fixture, animation;
    const char* error;
  } cases[] = {{false, true, "No fixture component found. Coin cannot proceed"},
               {true, false, "No animation component found. Coin cannot proceed"}};
  for (const Case& c : cases) {
    Node* n = scene->addChild(Node::create("coin"));
    GameObject& go = *n->gameObject();
    if (c.fixture) go.add<Fixture>(go.add<Body>())->setBox(30, 30);
    if (c.animation) go.add<KeyframeAnimation>();
    add(n, GAMEPLAY_COIN_TYPE, initCoinComponent);
    LogCapture log;
    // The parts are checked in onPreStart, before onStart would run.
    visit(*scene, "onPreStart");
    EXPECT_EQ(log.count(c.error), 1u) << c.error;
    if (c.fixture) {
      EXPECT_FALSE(go.get<Fixture>()->beginContact()) << "nothing armed after the error";
    }
    // The coin is freed before the next case; otherwise the next visit of the scene would reach it
    // as well.
    n->release();
    steps(1);
  }
}

TEST_F(CoinTest, ALevelFileKeepsTheCoinAndItsFunctions) {
  Node* coin = addCoin({640, 300});
  hero = create_player(scene, 0, 0, 1, false);
  visit(*scene, "onStart");
  fixture(coin)->beginContact()(*fixture(coin), *hero->gameObject()->get<Fixture>(), {}, 0);
  // The hero is gone before the level is saved, so the coin is saved without him, one step into
  // its pop.
  hero->release();
  steps(1);
  // Saved while it pops: its watcher goes with it.
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(nodesWith(GAMEPLAY_COIN_TYPE).at(0), GAMEPLAY_COIN_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), GAMEPLAY_COIN_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onPreStart"))), GAMEPLAY_COIN_TYPE * 100 + 2);
  // This function is on the coin only because it was taken before the save.
  EXPECT_EQ(p.idOf(Value(c->function("onUpdate"))), GAMEPLAY_COIN_TYPE * 100 + 3);
  EXPECT_TRUE(c->extraData()->getBool("pop"));
  Handle<Node> h(c->node());
  // No start visit follows the load, so the pop goes on from the saved state alone.
  EXPECT_GT(stepsUntil([&] { return !h; }, 30), 0) << "its pop plays out and it goes";
}

}  // namespace
}  // namespace quop::testing
