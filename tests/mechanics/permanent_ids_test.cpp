// The ids under which level files name the level objects' functions: type id x 100 + n in
// each kind's own order. They are part of the level file format, so a renumbering breaks
// every stored level.
#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class PermanentIdsTest : public MechanicsTest {};

TEST_F(PermanentIdsTest, EveryKindNamesItsFunctionsInItsOwnOrder) {
  struct Row {
    int type;
    std::vector<const char*> inOrder;  // n = 1, 2, 3 ...
  } rows[] = {
      {GAMEPLAY_SPAWNPOINT_TYPE, {"SpawnPoint.onPreStart"}},
      {GAMEPLAY_STAR_TYPE,
       {"Star.start", "Star.preStart", "Star.update", "Star.onBeginContact",
        "Star.onAnimationEnd"}},
      {GAMEPLAY_STAR_TIMER_TYPE, {"StarTimer.start", "StarTimer.update"}},
      {GAMEPLAY_GOAL_TYPE,
       {"Goal.start", "Goal.update", "Goal.onBeginContact", "Goal.animationEnd"}},
      {GAMEPLAY_COIN_TYPE, {"Coin.start", "Coin.preStart", "Coin.watchPop", "Coin.onBeginContact"}},
      {GAMEPLAY_BIG_COIN_TYPE,
       {"BigCoin.start", "BigCoin.preStart", "BigCoin.watchPop", "BigCoin.onBeginContact"}},
      {GAMEPLAY_KEY_TYPE, {"Key.start", "Key.preStart", "Key.onBeginContact"}},
      {GAMEPLAY_TREASURE_CHEST_TYPE,
       {"TreasureChest.start", "TreasureChest.preStart", "TreasureChest.onBeginContact"}},
      {GAMEPLAY_THROW_STAR_TYPE, {"ThrownStar.update"}},
  };
  const Permanents& p = PlutoPersist::permanents();
  for (const Row& row : rows) {
    int n = 1;
    for (const char* name : row.inOrder) {
      SCOPED_TRACE(name);
      const Function* f = functions().find(name);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(p.idOf(Value(f)), int64_t{row.type} * 100 + n);
      const Value* back = p.find(int64_t{row.type} * 100 + n);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->asFunction(), f);
      ++n;
    }
  }
  // The spawn point's second id names the door's start; its own start takes the third.
  EXPECT_EQ(p.idOf(Value(functions().find("SpawnPoint.onStart"))), PERM_START_SPAWNPOINT);
  EXPECT_NE(p.idOf(Value(functions().find("SpawnPoint.onStart"))), PERM_DOOR_START);
}

TEST_F(PermanentIdsTest, SettingTheKindsUpAgainChangesNothing) {
  const Function* start = functions().find("Star.start");
  setupMechanics();
  EXPECT_EQ(functions().find("Star.start"), start);
  EXPECT_EQ(PlutoPersist::permanents().idOf(Value(start)), GAMEPLAY_STAR_TYPE * 100 + 1);
}

}  // namespace
}  // namespace quop::testing
