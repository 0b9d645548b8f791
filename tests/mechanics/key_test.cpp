// The key: the hero's body takes it (and he celebrates with his got-key state), the clear
// books it in the level's record and it is gone from that level for good; taken and then
// lost to a death it is there again. Nothing but the hero's body takes it.
#include "mechanics/key.h"

#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

class KeyTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    keepSpecialItemsRecord();
    listenToTheClear();
  }
  // One play of the level file: the hero walks from x 300 for `stepCount` steps.
  Handle<Node> play(int stepCount, bool* celebrated = nullptr) {
    Node* level = playLevelFile("key.dat");
    EXPECT_NE(level, nullptr);
    if (!level) return {};
    Handle<Node> key(nodesWith(GAMEPLAY_KEY_TYPE).at(0));
    startPlay({300, 500});
    for (int i = 0; i < stepCount; ++i) {
      steps(1);
      if (celebrated && heroState() == "gotkey") *celebrated = true;
    }
    return key;
  }
};

TEST_F(KeyTest, TakenAndClearedItIsGoneForGoodTakenAndLostItComesBack) {
  addGround(0, 3000, 550);
  addKey({600, 500});
  ASSERT_TRUE(writeLevel("key.dat"));
  // Taken, then a death: the reload shows it again.
  bool celebrated = false;
  Handle<Node> key = play(150, &celebrated);
  EXPECT_FALSE(key) << "freed at the touch";
  EXPECT_TRUE(celebrated) << "the hero's got-key state";
  ASSERT_EQ(GameArbiter::getIngameItems().size(), 1u);
  EXPECT_EQ(GameArbiter::getIngameItems()[0].category, ITEM_KEY);
  forgetTakenThings();
  key = play(1);
  ASSERT_TRUE(key);
  EXPECT_NE(key->gameObject()->get<Fixture>(), nullptr) << "shown again after the death";
  // Taken and cleared: booked, and never shown in that level again.
  steps(150);
  EXPECT_FALSE(key);
  GameArbiter::levelClear();
  ASSERT_EQ(clearedWith.size(), 1u);
  EXPECT_EQ(clearedWith[0].category, ITEM_KEY);
  EXPECT_EQ(clearedWith[0].id, 1);
  EXPECT_EQ(clearedWith[0].type, TYPE_CONSUMABLE);
  forgetTakenThings();
  celebrated = false;
  key = play(150, &celebrated);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->gameObject()->get<Fixture>(), nullptr);
  EXPECT_EQ(key->gameObject()->get<BitmapSource>(), nullptr);
  EXPECT_FALSE(celebrated);
  EXPECT_TRUE(GameArbiter::getIngameItems().empty());
  EXPECT_EQ(asked.back().category, ITEM_KEY);
  EXPECT_TRUE(asked.back().itemId.isNil());
}

TEST_F(KeyTest, OnlyTheHerosBodyTakesIt) {
  Node* key = addKey({100, 100});
  hero = create_player(scene, 400, 100, 1, false);
  visit(*scene, "onStart");
  Node* box = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  for (Fixture* other :
       {findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE),
        findFixtureByTag(*hero->gameObject(), PLAYER_CRAWLSENSOR_TYPE), fixture(box)}) {
    ASSERT_NE(other, nullptr);
    fixture(key)->beginContact()(*fixture(key), *other, {}, 0);
  }
  EXPECT_FALSE(key->releasePending());
  EXPECT_TRUE(GameArbiter::getIngameItems().empty());
  Fixture& body = *hero->gameObject()->get<Fixture>();
  fixture(key)->beginContact()(*fixture(key), body, {}, 0);
  fixture(key)->beginContact()(*fixture(key), body, {}, 0);  // the same step
  EXPECT_TRUE(key->releasePending());
  EXPECT_EQ(GameArbiter::getIngameItems().size(), 1u) << "booked once";
}

TEST_F(KeyTest, AShownKeyWithoutFixtureStopsWithItsErrorAHiddenOneRaisesNothing) {
  for (bool shown : {true, false}) {
    arbiter_records::port().canSpecialItemAppear = calls.slot("canSpecialItemAppear", shown);
    Node* n = scene->addChild(Node::create("key"));
    add(n, GAMEPLAY_KEY_TYPE, initKeyComponent);
    LogCapture log;
    visit(*scene, "onStart");
    EXPECT_EQ(log.count("No fixture component found. Key cannot proceed"), shown ? 1u : 0u);
    EXPECT_FALSE(comp(n, GAMEPLAY_KEY_TYPE)->extraData()->getBool("got", true));
    n->release();
    steps(1);
  }
}

TEST_F(KeyTest, ALevelFileKeepsItsFunctions) {
  addKey({100, 100});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* k = comp(level->child(0), GAMEPLAY_KEY_TYPE);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(fixture(level->child(0))->collisionId(), ITEM_COLLISION_KEY);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(k->function("onStart"))), GAMEPLAY_KEY_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(k->function("onPreStart"))), GAMEPLAY_KEY_TYPE * 100 + 2);
  visit(*level, "onStart");
  EXPECT_TRUE(fixture(level->child(0))->beginContact());
}

}  // namespace
}  // namespace quop::testing
