// The box: the crush test on the pawns it touches, a falling crate crushing the hero, its
// explosion and end, and a placed box through a level file.
#include "mechanics/box.h"

#include "actor/pawn.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class BoxTest : public MechanicsTest {
 protected:
  Node* addCrate(Vec2 at, BodyType type = BodyType::Dynamic) {
    Node* n = addBox(at, 48, 48, type);
    GameObject& go = *n->gameObject();
    go.add<Sprite>();
    go.add<BitmapSource>()->load("data/gfx/box.yaml");
    add(n, GAMEPLAY_BOX_TYPE, initBoxComponent);
    return n;
  }
  static Table& record(Node* n) { return *comp(n, GAMEPLAY_BOX_TYPE)->extraData(); }
};

TEST_F(BoxTest, ItCrushesAPawnUnderItOnlyWhenItComesDownFasterThan100) {
  physicsWorld().setGravity({0, 0});
  Node* crate = addCrate({500, 100});
  visit(*scene, "onStart");
  Node* stone = addBox({900, 100}, 20, 20, BodyType::Dynamic);
  struct Case {
    const char* what;
    Vec2 velocity;  // the box's
    Vec2 normal;    // from the box into the other
    int toucher;    // 0 the hero's body, 1 his jump sensor, 2 a stone
    bool crushed;
  } cases[] = {
      {"down at 100", {0, 100}, {0, 1}, 0, false},
      {"down at 101", {0, 101}, {0, 1}, 0, true},
      {"down at 300, the normal 53 degrees off", {0, 300}, {0.8, 0.6}, 0, true},
      {"down at 300, the normal 60 degrees off", {0, 300}, {0.866, 0.5}, 0, false},
      {"sliding into him", {300, 0}, {1, 0}, 0, false},
      {"rising", {0, -500}, {0, 1}, 0, false},
      {"on his sensor", {0, 500}, {0, 1}, 1, false},
      {"on a stone", {0, 500}, {0, 1}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero = create_player(scene, 500, 400, 1, false);
    comp(hero, GAMEPLAY_PLAYER_TYPE)->call("onStart");
    Fixture* toucher = hero->gameObject()->get<Fixture>();
    if (c.toucher == 1)
      toucher = findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE);
    if (c.toucher == 2) toucher = fixture(stone);
    ASSERT_NE(toucher, nullptr);
    body(crate)->setLinearVelocity(c.velocity);
    ContactPoint p{{500, 124}, c.normal};
    EXPECT_FALSE(fixture(crate)->preSolve()(*fixture(crate), *toucher, ContactPoints(&p, 1), -1))
        << "the contact stays";
    EXPECT_EQ(heroState() == "dead", c.crushed) << heroState();
    destroy_player(scene, hero);
    steps(1);
  }
}

TEST_F(BoxTest, ACrateFallingOnTheWalkingHeroCrushesHim) {
  addGround(0, 3000, 550);
  addCrate({640, 150});
  ASSERT_NE(playFromFile(), nullptr);
  startPlay({400, 500});
  EXPECT_GT(stepsUntil([&] { return heroState() == "dead"; }, 120), 0);
}

TEST_F(BoxTest, BlownUpItPlaysItsExplosionLeavesThePhysicsAndIsFreedAtItsEnd) {
  addGround(0, 3000, 550);
  Node* crate = addCrate({500, 500});
  // A crate whose own art plays once is not freed at that end.
  crate->gameObject()->get<BitmapSource>()->load("data/gfx/box_maker_animation.yaml");
  visit(*scene, "onStart");
  Handle<Node> alive(crate);
  steps(60);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(isBoxAlive(*comp(crate, GAMEPLAY_BOX_TYPE)));
  // Another object sets it off through the operation the box keeps.
  Value explode = record(crate).get("explode");
  ASSERT_NE(explode.asFunction(), nullptr);
  LogCapture log;
  setLogLevel(LogLevel::Debug);
  (*explode.asFunction())({Value(comp(crate, GAMEPLAY_BOX_TYPE))});
  setLogLevel(LogLevel::Info);
  EXPECT_EQ(log.count("BOX BOOM!"), 1u);
  EXPECT_FALSE(record(crate).getBool("alive"));
  EXPECT_EQ(crate->gameObject()->get<BitmapSource>()->descFilename(), "data/gfx/box_explode.yaml");
  steps(1);
  EXPECT_FALSE(body(crate)->enabled()) << "out of the physics";
  explodeBox(*comp(crate, GAMEPLAY_BOX_TYPE));
  EXPECT_EQ(log.count("BOX BOOM!"), 1u) << "once";
  ASSERT_GT(stepsUntil([&] { return !alive; }, 60), 0);
  // Without an explosion to play, a blown-up box goes at once.
  Node* bare = addBox({700, 500}, 40, 40, BodyType::Dynamic);
  add(bare, GAMEPLAY_BOX_TYPE, initBoxComponent);
  visit(*bare, "onStart");
  Handle<Node> gone(bare);
  explodeBox(*comp(bare, GAMEPLAY_BOX_TYPE));
  steps(1);
  EXPECT_FALSE(gone);
}

TEST_F(BoxTest, ALevelFileKeepsAPlacedBoxWhichStillCrushesAndTheIdsItIsNamedBy) {
  addGround(0, 3000, 550);
  addCrate({640, 150});
  visit(*scene, "onStart");  // saved in play: its explode operation is in its record
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* box = comp(nodesWith(GAMEPLAY_BOX_TYPE)[0], GAMEPLAY_BOX_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(box->function("onStart"))), PERM_BOX_START);
  EXPECT_EQ(p.idOf(Value(box->function("onUpdate"))), PERM_BOX_UPDATE);
  EXPECT_EQ(p.idOf(Value(box->function("onEnd"))), PERM_BOX_END);
  EXPECT_EQ(p.idOf(box->extraData()->get("explode")), GAMEPLAY_BOX_TYPE * 100 + 4);
  EXPECT_EQ(p.idOf(Value(box->function("boxAnimationEnd"))), GAMEPLAY_BOX_TYPE * 100 + 5);
  startPlay({400, 500});
  EXPECT_GT(stepsUntil([&] { return heroState() == "dead"; }, 120), 0);
  visit(*level, "onEnd");
  EXPECT_FALSE(box->gameObject()->get<Fixture>()->preSolve());
}

}  // namespace
}  // namespace quop::testing
