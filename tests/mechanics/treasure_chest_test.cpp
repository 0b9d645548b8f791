// The treasure chest: the hero's body takes it (his got-chest state), the clear books its
// costume; it is not shown once its costume is the player's or its level holds a costume;
// a chest that names no costume stays hidden with a log line.
#include "mechanics/treasure_chest.h"

#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

// Chests are placed in a level, taken through their start hooks and judged by what they leave on
// the node and in the fixture's records. The first test plays a saved level from the hero's walk
// to the clear; the second calls the hooks by hand for one chest at a time; the third checks what
// a level file brings back. Owned costumes and clear records are shared state, so they must be set
// before the hooks run.
class TreasureChestTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    keepSpecialItemsRecord();
    listenToTheClear();
  }
  // A chest counts as shown when it has a fixture, since without one the hero's body has nothing
  // to touch.
  static bool shown(Node* chest) { return chest->gameObject()->get<Fixture>() != nullptr; }
};

TEST_F(TreasureChestTest, TheHeroTakesItAndTheClearBooksItsCostume) {
  addGround(0, 3000, 550);
  addChest({600, 500}, 3);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  // A handle, not a bare pointer, because the chest is expected to be gone when it is tested
  // below.
  Handle<Node> chest(nodesWith(GAMEPLAY_TREASURE_CHEST_TYPE).at(0));
  startPlay({300, 500});
  EXPECT_EQ(asked.back().category, ITEM_SUIT);
  EXPECT_EQ(asked.back().itemId, Value(3));
  bool celebrated = false;
  for (int i = 0; i < 150; ++i) {
    steps(1);
    // Sampled at every step and latched, as the state may be over before the 150 steps end.
    celebrated = celebrated || heroState() == "gotchest";
  }
  EXPECT_FALSE(chest);
  EXPECT_TRUE(celebrated);
  GameArbiter::levelClear();
  ASSERT_EQ(clearedWith.size(), 1u);
  EXPECT_EQ(clearedWith[0].category, ITEM_SUIT);
  EXPECT_EQ(clearedWith[0].id, 3);
  EXPECT_EQ(clearedWith[0].type, TYPE_EQUIPMENT);
  EXPECT_EQ(clearedWith[0].description, SUITDATA()[3].description);
}

TEST_F(TreasureChestTest, ItIsShownOnlyWhileItsCostumeCanStillBeGained) {
  struct Case {
    const char* what;
    Value suit;
    bool owned, levelHoldsACostume;
    bool shown;
  } cases[] = {
      {"a costume to gain", 2, false, false, true},
      {"bought in the shop", 2, true, false, false},
      {"its level holds another costume", 2, false, true, false},
      {"no such costume", 8, false, false, false},
      {"not a whole number", 1.5, false, false, false},
      {"not a number", "2", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, costume 2 would still be owned in the third case, which would then pass for
    // the wrong reason.
    ownedSuits.clear();
    clearedWith.clear();
    if (c.owned) ownedSuits.insert(2);
    // Costume 5 differs from the chest's 2: another costume in the level is enough to hide it.
    if (c.levelHoldsACostume) clearedWith.push_back({1, 1, ITEM_SUIT, 5, TYPE_EQUIPMENT, ""});
    Node* chest = addChest({100, 100}, c.suit);
    LogCapture log;
    visit(*scene, "onPreStart");
    visit(*scene, "onStart");
    EXPECT_EQ(shown(chest), c.shown);
    EXPECT_EQ(chest->gameObject()->get<BitmapSource>() != nullptr, c.shown);
    EXPECT_EQ(log.contains("names no costume"),
              chestSuitIndex(*comp(chest, GAMEPLAY_TREASURE_CHEST_TYPE)) < 0);
    // The hooks visit the whole scene, so a chest left behind would run them again in the next
    // case.
    chest->release();
    steps(1);
  }
}

TEST_F(TreasureChestTest, ALevelFileKeepsItsCostumeAndFunctions) {
  addChest({100, 100}, 5);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(level->child(0), GAMEPLAY_TREASURE_CHEST_TYPE);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->extraData()->getNumber("suitIndex"), 5);
  EXPECT_EQ(fixture(level->child(0))->collisionId(), ITEM_COLLISION_TRCHEST);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), GAMEPLAY_TREASURE_CHEST_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(c->function("onPreStart"))), GAMEPLAY_TREASURE_CHEST_TYPE * 100 + 2);
  visit(*level, "onStart");
  EXPECT_TRUE(fixture(level->child(0))->beginContact());
}

}  // namespace
}  // namespace quop::testing
