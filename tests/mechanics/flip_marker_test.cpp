// Flip markers and the flip-marker stick: the sign's swing (upright in the world, mirrored
// for a flipped sprite, not restarted by a second bounce), the hero bouncing off a wall
// swinging its markers only, the stick that plays from the first touch, the repair, and
// both through a level file.
#include "mechanics/flip_marker.h"

#include <cmath>
#include <numbers>

#include "engine/base/time.h"
#include "mechanics/flip_marker_stick.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// A marker is a child node of a turn-around wall, and the tests read its swing as the child's
// local rotation, which holds the wall's own rotation subtracted.
class FlipMarkerTest : public MechanicsTest {
 protected:
  // A turn-around wall at `at`, turned by `rotation`, showing the stick's art.
  Node* addWall(Vec2 at, double rotation = 0) {
    Node* wall = addBlock(at, 40, 200, BodyType::Static, FLIPPER_COLLISION_TYPE);
    wall->transform()->setRotation(rotation);
    wall->gameObject()->add<Sprite>();
    wall->gameObject()->add<BitmapSource>()->load("data/gfx/turn2.yaml");
    return wall;
  }
  // Hung 80 above the middle of the wall, so its world rotation is the wall's plus its own.
  Node* addMarker(Node* wall, bool flipped = false) {
    Node* sign = wall->addChild(Node::create("sign"));
    sign->setPosition({0, -80});
    sign->gameObject()->add<Sprite>()->setFlipHorizontal(flipped);
    sign->gameObject()->add<BitmapSource>()->load("data/gfx/turn.yaml");
    add(sign, GAMEPLAY_FLIPMAKER_TYPE, initFlipMakerComponent);
    return sign;
  }
  static Table& record(Node* n) { return *comp(n, GAMEPLAY_FLIPMAKER_TYPE)->extraData(); }
  static double rotation(Node* n) { return n->transform()->rotation(); }
};

// The expected angle is sin(2 pi t) in the world, with t in seconds, so one swing lasts one
// second. A flipped sprite negates it.
TEST_F(FlipMarkerTest, ASignSwingsOnePeriodUprightInTheWorldAndMirroredWhenFlipped) {
  struct Case {
    const char* what;
    double wallRotation;
    bool flipped;
  } cases[] = {{"upright wall", 0, false}, {"tilted wall", 0.5, false}, {"flipped sign", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* wall = addWall({500, 300}, c.wallRotation);
    Node* sign = addMarker(wall, c.flipped);
    EXPECT_EQ(sign->transform()->anchor(), (Vec2{0, -11})) << "it hangs from its hook";
    visit(*scene, "onStart");
    // The wall's rotation is recorded at onStart, and the swing subtracts this stored value.
    EXPECT_NEAR(record(sign).getNumber("parentWorldRotation"), c.wallRotation, 1e-12);
    steps(5);
    EXPECT_EQ(rotation(sign), 0) << "still until a bounce";
    callByName("playFlipMarkerAnimation", {Value(sign->gameObject())});
    double f = c.flipped ? -1 : 1;
    int swing = 0;
    double t = 0;
    // Sums t in the same steps as the sign does and ends once t is past 1, so that rounding in the
    // sum ends both on the same step.
    while (!(t > 1.0)) {
      ASSERT_TRUE(record(sign).getBool("playing") || swing == 0);
      steps(1);
      t += FIXED_UPDATE_INTERVAL;
      ++swing;
      // On the wall tilted by 0.5, a quarter of a second in, the sign's own rotation is 1 - 0.5 =
      // 0.5. Adding the wall's 0.5 gives one radian in the world.
      ASSERT_NEAR(rotation(sign), std::sin(f * t * 2 * std::numbers::pi) - c.wallRotation, 1e-9);
      if (swing == 15) {
        // A quarter in: one radian out, to the left for a flipped sign, upright in the world.
        EXPECT_NEAR(sign->localToWorldRotation(0), f * std::sin(t * 2 * std::numbers::pi), 1e-9);
        callByName("playFlipMarkerAnimation", {Value(sign->gameObject())});  // a second bounce
      }
    }
    EXPECT_FALSE(record(sign).getBool("playing"))
        << "a second bounce neither restarts nor lengthens it";
    // Back at zero, so that the next bounce starts a whole new swing.
    EXPECT_EQ(record(sign).getNumber("elapsedTime"), 0);
    // The last step falls about a full period in, where the sine is close to 0, so on the tilted
    // wall the sign rests near -0.5, upright in the world, and not at the 0 it had before the
    // bounce.
    double rest = rotation(sign);
    steps(10);
    EXPECT_EQ(rotation(sign), rest) << "it rests where its last step left it";
    // Takes the sign with it, and the step lets the release happen before the next case adds its
    // own wall.
    wall->release();
    steps(1);
  }
}

// Uses real walking and a real contact, so it covers the way from the stick's touch to the signs
// among the wall's children.
TEST_F(FlipMarkerTest, TheHeroBouncingOffAWallSwingsItsMarkersAndPlaysItsStick) {
  addGround(0, 3000, 550);
  Node* wall = addWall({700, 450});
  addMarker(wall);
  // A second child without the marker component, to show that the wall's children are told apart.
  Node* other = wall->addChild(Node::create("not a sign"));
  other->setPosition({0, -40});
  add(wall, GAMEPLAY_FLIP_MARKER_STICK_TYPE, initFlipMakerStickComponent);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  wall = nodesWith(GAMEPLAY_FLIP_MARKER_STICK_TYPE)[0];
  Node* sign = nodesWith(GAMEPLAY_FLIPMAKER_TYPE)[0];
  other = wall->child(1);
  BitmapSource& stick = *wall->gameObject()->get<BitmapSource>();
  // Set playing on purpose, so that the pause seen next must come from the start of the level.
  stick.setPaused(false);
  startPlay({400, 500});
  EXPECT_TRUE(stick.isPaused()) << "held still from the tour on";
  // At 275 a second, 20 steps carry him about 92, well short of the wall's face at 680.
  steps(20);
  EXPECT_TRUE(stick.isPaused());
  ASSERT_GT(stepsUntil([&] { return record(sign).getBool("playing"); }, 120), 0);
  EXPECT_FALSE(stick.isPaused()) << "the touch plays it";
  EXPECT_LT(get_pawn(hero->gameObject())->velocity().x, 0) << "he turned";
  // About a sixth of a second into the swing the sine is near 0.87, far from any zero crossing.
  steps(10);
  EXPECT_NE(rotation(sign), 0);
  EXPECT_EQ(other->transform()->rotation(), 0) << "only markers swing";
  ASSERT_GT(stepsUntil([&] { return !record(sign).getBool("playing"); }, 120), 0);
  EXPECT_FALSE(stick.isPaused()) << "nothing holds it again";
}

TEST_F(FlipMarkerTest, TheRepairGivesAStickOnlyToBareTurnAroundWallsWithArt) {
  Node* bare = addWall({100, 300});
  Node* done = addWall({300, 300});
  add(done, GAMEPLAY_FLIP_MARKER_STICK_TYPE, initFlipMakerStickComponent);
  // This wall has art but not the id, and the artless one has the id but no art, so each lacks
  // just one of the two conditions.
  Node* plain = addBlock({500, 300}, 40, 200);  // no turn-around id
  plain->gameObject()->add<BitmapSource>();
  Node* artless = addBlock({700, 300}, 40, 200, BodyType::Static, FLIPPER_COLLISION_TYPE);
  Node* nested = addWall({0, 100}, 0);
  // Moved below another wall to show that the repair searches the whole tree and not just the
  // scene's direct children.
  nested->reparent(bare);
  callByName("repairFlipMarkerStick", {Value(scene)});
  // Counts all the sticks on a node, since looking up one component by type would not reveal a
  // duplicate.
  auto sticks = [](Node* n) {
    int count = 0;
    for (UserComponent* u : n->gameObject()->userComponents())
      count += u->type() == GAMEPLAY_FLIP_MARKER_STICK_TYPE ? 1 : 0;
    return count;
  };
  EXPECT_EQ(sticks(bare), 1);
  EXPECT_EQ(sticks(nested), 1);
  EXPECT_EQ(sticks(done), 1) << "not a second one";
  EXPECT_EQ(sticks(plain), 0);
  EXPECT_EQ(sticks(artless), 0);
  EXPECT_NE(comp(bare, GAMEPLAY_FLIP_MARKER_STICK_TYPE)->function("onStart"), nullptr)
      << "initialised";
}

TEST_F(FlipMarkerTest, ALevelFileKeepsMarkersAndSticksAndNamesTheirFunctionsByTheirIds) {
  Node* wall = addWall({700, 450}, 0.25);
  Node* sign = addMarker(wall);
  // Differs from the (0, -11) that a new marker gets, so a load that set the anchor up again would
  // be noticed.
  sign->transform()->setAnchor({3, -11});
  add(wall, GAMEPLAY_FLIP_MARKER_STICK_TYPE, initFlipMakerStickComponent);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  sign = nodesWith(GAMEPLAY_FLIPMAKER_TYPE)[0];
  wall = nodesWith(GAMEPLAY_FLIP_MARKER_STICK_TYPE)[0];
  EXPECT_EQ(sign->transform()->anchor(), (Vec2{3, -11}));
  const Permanents& p = PlutoPersist::permanents();
  UserComponent* m = comp(sign, GAMEPLAY_FLIPMAKER_TYPE);
  UserComponent* s = comp(wall, GAMEPLAY_FLIP_MARKER_STICK_TYPE);
  EXPECT_EQ(p.idOf(Value(m->function("onUpdate"))), GAMEPLAY_FLIPMAKER_TYPE * 100 + 1);
  EXPECT_EQ(p.idOf(Value(m->function("onStart"))), GAMEPLAY_FLIPMAKER_TYPE * 100 + 2);
  // Ids are the component type times 100 plus a fixed number for each function.
  int64_t stick = GAMEPLAY_FLIP_MARKER_STICK_TYPE * 100;
  EXPECT_EQ(p.idOf(Value(s->function("onStart"))), stick + 1);
  EXPECT_EQ(p.idOf(Value(functions().find("FlipMarkerStick.onPresolve"))), stick + 2);
  EXPECT_EQ(p.idOf(Value(s->function("onPreStart"))), stick + 3);
  visit(*level, "onStart");
  EXPECT_NEAR(record(sign).getNumber("parentWorldRotation"), 0.25, 1e-12);
  // The touch reaches the stick through the wall's pre-solve handler, which onStart has to put
  // back after loading.
  EXPECT_TRUE(fixture(wall)->preSolve());
  EXPECT_TRUE(wall->gameObject()->get<BitmapSource>()->isPaused());
  playFlipMarkerAnimation(*sign->gameObject());
  steps(1);
  // One step in, the sine is sin(6 degrees), about 0.105, so the sign's own rotation is about
  // -0.145 on a wall turned by 0.25.
  EXPECT_NEAR(rotation(sign), std::sin(FIXED_UPDATE_INTERVAL * 2 * std::numbers::pi) - 0.25, 1e-9);
}

}  // namespace
}  // namespace quop::testing
