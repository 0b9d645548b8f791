// The big coin: taken and popped like a coin, without the ring's ladder, booked as a
// special item worth a thousand coins at the clear, and not shown again in a level whose
// record already holds one.
#include "mechanics/big_coin.h"

#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

class BigCoinTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    keepSpecialItemsRecord();
    listenToTheClear();
    arbiter_records::port().updateCoinCount = calls.slot("updateCoinCount");
  }
};

TEST_F(BigCoinTest, TheHeroTakesItAndTheClearBooksItOnceForGood) {
  addGround(0, 3000, 550);
  addBigCoin({600, 490});
  ASSERT_TRUE(writeLevel("big.dat"));  // written once; each play below reads it again
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(play);
    Node* level = playLevelFile("big.dat");
    ASSERT_NE(level, nullptr);
    Node* coin = nodesWith(GAMEPLAY_BIG_COIN_TYPE).at(0);
    Handle<Node> h(coin);
    startPlay({300, 500});
    steps(200);
    if (play == 1) {
      EXPECT_FALSE(h) << "taken, popped and freed";
      EXPECT_EQ(played(), std::vector<std::string>{"MECNIC_big_coin"});
      ASSERT_EQ(GameArbiter::getIngameItems().size(), 1u);
      EXPECT_EQ(GameArbiter::getIngameItems()[0].category, ITEM_BIG_COIN);
      EXPECT_EQ(GameArbiter::getCurrentLevelCoinCount(), BIG_COIN_EX_RATE);
      GameArbiter::levelClear();
      ASSERT_EQ(clearedWith.size(), 1u);
      EXPECT_EQ(clearedWith[0].category, ITEM_BIG_COIN);
      auto paid = calls.callsOf("updateCoinCount");
      ASSERT_EQ(paid.size(), 1u);
      EXPECT_EQ(paid[0].args[0], Value(BIG_COIN_EX_RATE));
    } else {
      ASSERT_TRUE(h) << "an empty node stays in the level";
      GameObject& go = *coin->gameObject();
      EXPECT_EQ(go.get<Fixture>(), nullptr);
      EXPECT_EQ(go.get<BitmapSource>(), nullptr);
      EXPECT_EQ(go.get<KeyframeAnimation>(), nullptr);
      EXPECT_FALSE(go.get<Sprite>()->hasPicture());
      EXPECT_TRUE(played().empty());
      EXPECT_GT(hero->position().x, 700) << "he walked past it";
    }
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().category, ITEM_BIG_COIN);
    EXPECT_TRUE(asked.back().itemId.isNil());
    // The next play, as a load of the level gives it.
    forgetTakenThings();
    audio().clearRecords();
  }
}

TEST_F(BigCoinTest, ALevelFileKeepsItsFunctions) {
  addBigCoin({100, 100});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(level->child(0), GAMEPLAY_BIG_COIN_TYPE);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->extraData()->empty());
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), GAMEPLAY_BIG_COIN_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onPreStart"))), GAMEPLAY_BIG_COIN_TYPE * 100 + 2);
}

}  // namespace
}  // namespace quop::testing
