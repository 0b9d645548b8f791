// The spawn point: the hero's figure in his costume during the camera tour, mirrored for a
// left-facing start, hidden when play begins; its direction and functions survive a level
// file.
#include "mechanics/spawn_point.h"

#include "actor/level_services.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/items_world.h"

namespace quop::testing {
namespace {

class SpawnPointTest : public ItemsTest {};

TEST_F(SpawnPointTest, TheTourShowsTheCostumesStillFigureFacingTheStartAndPlayHidesIt) {
  actor::services::saveRecordPort().getCurrentCostumeFolder = [] { return "data/gfx/hero_3/"; };
  struct Case {
    double direction;
    bool flipped;
    int facing;
  } cases[] = {{-1, true, -1}, {1, false, 1}, {0, false, 1}, {-0.5, true, -1}, {7, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Node* n = addSpawnPoint({100, 200}, c.direction);
    UserComponent* sp = comp(n, GAMEPLAY_SPAWNPOINT_TYPE);
    EXPECT_EQ(spawnPointDirection(*sp), c.facing);
    visit(*scene, "onPreStart");
    auto* source = n->gameObject()->get<BitmapSource>();
    EXPECT_EQ(source->descFilename(), "data/gfx/hero_3/walking.yaml");
    EXPECT_FALSE(source->isPlaceholder());
    EXPECT_TRUE(source->isPaused());
    EXPECT_EQ(n->gameObject()->get<Sprite>()->flippedHorizontally(), c.flipped);
    int frame = source->currentFrame();
    steps(20);
    EXPECT_EQ(source->currentFrame(), frame) << "the figure stands still";
    EXPECT_TRUE(n->enabled());
    visit(*scene, "onStart");
    EXPECT_FALSE(n->enabled());
    n->release();
    steps(1);
  }
}

TEST_F(SpawnPointTest, ALevelFileKeepsItsDirectionAndFunctions) {
  addSpawnPoint({150, 420}, -1);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* n = level->child(0);
  UserComponent* sp = comp(n, GAMEPLAY_SPAWNPOINT_TYPE);
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(n->position(), (Vec2{150, 420}));
  EXPECT_EQ(sp->extraData()->getNumber("direction"), -1);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(sp->function("onPreStart"))), GAMEPLAY_SPAWNPOINT_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(sp->function("onStart"))), PERM_START_SPAWNPOINT);
  // Without a camera tour the stored art shows until play hides it.
  EXPECT_EQ(n->gameObject()->get<BitmapSource>()->descFilename(), "data/gfx/hero_0/walking2.yaml");
  visit(*level, "onStart");
  EXPECT_FALSE(n->enabled());
}

}  // namespace
}  // namespace quop::testing
