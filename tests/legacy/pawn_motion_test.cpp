// The earlier pawn's motion step in small worlds: the fall after half a second, gravity
// doubled on the way down, landing and resting, the velocity impulse, the idle animations,
// the upright hold, a paused pawn, a dead one, and the push out of an overlap.
#include <cmath>

#include "engine/base/time.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/transform.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace enemy_fields;

namespace {

class PawnMotionTest : public LegacyWorldTest {};

// With no landing in the first 31 steps, the count pins the strict limit: at 60 steps a second, 30
// steps make exactly 0.5 s and leave the state INVALID, and the 31st tips it to FALLING. The
// ground at 600 is far enough down not to be reached before then.
TEST_F(PawnMotionTest, APawnFallsAfterHalfASecondWithoutSupportAndLandsOnTheGround) {
  addGround(-500, 500, 600);
  Node* apple = makeRedApple({0, 0});
  TRAP_SENSITIVE.set(recordOf(apple), false);  // in the air every ray finds a gap
  steps(30);
  EXPECT_EQ(stateOf(apple), INVALID) << "half a second is not more than half a second";
  steps(1);
  EXPECT_EQ(stateOf(apple), FALLING);
  // Falling at 2000 px/s2 for half a second covers about 250 px, so gravity must have acted before
  // the state became FALLING.
  EXPECT_GT(apple->position().y, 200) << "it moved all the while";
  // The landing rule gives it its ground action.
  EXPECT_GT(stepsUntil(apple, WALKING, 60), 0);
  steps(30);
  EXPECT_NEAR(apple->position().y + 30, 600, 2.5) << "it rests on the ground, not in it";
  // One step of downward gravity adds about 33 px/s (2000 / 60), so a resting pawn may show that
  // much before the contact takes it away again.
  EXPECT_NEAR(vec(recordOf(apple), VELOCITY).y, 0, 40);
  EXPECT_EQ(vec(recordOf(apple), VELOCITY).x, PAWN_WALK_SPEED);
  EXPECT_GT(apple->position().x, 20) << "and walks off to the right";
}

// The rise takes 18 steps: each takes 1000 / 60, about 16.7 px/s, off the 300. Its height is 300 *
// 300 / (2 * 1000) = 45 px, give or take the rounding of whole steps.
TEST_F(PawnMotionTest, GravityPullsTwiceAsHardDownAndTheFallClockWaitsWhileItRises) {
  Node* apple = makeRedApple({0, 0});
  TRAP_SENSITIVE.set(recordOf(apple), false);
  getPawn(*apple->gameObject())->setVelocity(0, -300);
  double top = 0;
  for (int rising = 0; rising < 18; ++rising) {  // 300 px/s against 1000 px/s2
    steps(1);
    top = std::min(top, apple->position().y);
    // A clock that also ran during the rise would bring FALLING 18 steps too early.
    EXPECT_EQ(FALLING_TIMER.get(recordOf(apple)), 0);
  }
  EXPECT_NEAR(vec(recordOf(apple), VELOCITY).y, 0, 1e-6);
  EXPECT_NEAR(top, -45, 3);
  int falling = 0;
  // Falling 45 px at 2000 px/s2 takes about 0.212 s, nearly 13 steps; at the undoubled 1000 px/s2
  // it would take about 18 and break the limit of 14.
  while (apple->position().y < 0) {
    steps(1);
    ++falling;
  }
  EXPECT_LE(falling, 14) << "back down in about 0.21 s, not the 0.3 s it rose";
  EXPECT_EQ(stateOf(apple), INVALID);
  // Tops the descent up to 31 steps in all, the first count that is more than half a second.
  steps(31 - falling);
  EXPECT_EQ(stateOf(apple), FALLING) << "0.5 s of moving down, counted from the top";
}

struct ImpulseCase {
  const char* what;
  ActionState state;
  double secondStepX;  // the x moved by the second step
};

// In each case the first step moves 50 + 200, since the second impulse replaces the first rather
// than adding to its 100. The second step tells the states apart: 50 once the impulse is dropped,
// 250 while it is kept.
TEST_F(PawnMotionTest, AnImpulseLastsOneStepOnTheGroundAndStaysInTheAir) {
  const double dt = FIXED_UPDATE_INTERVAL;
  const ImpulseCase cases[] = {
      {"walking", WALKING, 50 * dt},
      {"running", RUNNING, 50 * dt},
      {"jumping", JUMP, (50 + 200) * dt},
      {"falling", FALLING, (50 + 200) * dt},
      {"falling after a released jump", JUMPFALLING, (50 + 200) * dt},
      {"jumping again", REJUMP, (50 + 200) * dt},
  };
  for (const ImpulseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing is near the apple at this height, so the action state alone, not a contact, decides
    // whether the impulse counts as given on the ground.
    Node* apple = makeRedApple({0, -2000});
    Table& r = recordOf(apple);
    TRAP_SENSITIVE.set(r, false);
    auto pawn = getPawn(*apple->gameObject());
    ACTION_STATE.set(r, c.state);
    pawn->setVelocity(50, 0);
    pawn->addVelocityImpulse({100, 0});
    pawn->addVelocityImpulse({200, 0});  // replaces the first
    steps(1);
    EXPECT_NEAR(apple->position().x, 250 * dt, 1e-9);
    double x = apple->position().x;
    steps(1);
    EXPECT_NEAR(apple->position().x - x, c.secondStepX, 1e-9);
    apple->release();
    steps(1);
  }
}

TEST_F(PawnMotionTest, StandingPlaysAnIdleAnimationAfterThreeToSixSecondsAndKeepsItsState) {
  addGround(-500, 500, 0);
  makeWalkingHero(0, 0);
  heroPawn().changeAction(*hero->gameObject(), STANDING);
  ASSERT_EQ(heroState(), STANDING);
  double x = hero->position().x;
  auto* source = hero->gameObject()->get<BitmapSource>();
  EXPECT_EQ(source->descFilename(), "data/gfx/end.yaml");
  int step = 0;
  // The limit of 400 ends the wait if no idle animation comes, and the upper bound below then
  // fails, because 400 is more than 361.
  while (source->descFilename() == "data/gfx/end.yaml" && step < 400) {
    steps(1);
    ++step;
  }
  EXPECT_GE(step, 3 * 60);
  EXPECT_LE(step, 6 * 60 + 1);
  EXPECT_TRUE(source->descFilename() == "data/gfx/relax-1.yaml" ||
              source->descFilename() == "data/gfx/relax-2.yaml")
      << source->descFilename();
  EXPECT_EQ(heroState(), STANDING);
  EXPECT_EQ(hero->position().x, x) << "standing still";
  // When the idle ends, he stands again.
  animationEnds(hero);
  EXPECT_EQ(source->descFilename(), "data/gfx/end.yaml");
}

// The apple's centre starts at 78 with its feet at 108, 8 below the ground's top. One push brings
// the centre to 70; a push from both callbacks would leave it at 62.
TEST_F(PawnMotionTest, APawnStaysUprightUnlessPausedAndAPausedOneIsStillPushedOutOfOverlaps) {
  Node* ground = addGround(-500, 500, 100);
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "moving");
    Node* apple = makeRedApple({0, 100 - 30 + 8});  // 8 into the ground
    getPawn(*apple->gameObject())->pause(paused);
    steps(1);
    // Pushed out by the depth of the overlap, once: the begin contact and the pre-solve of
    // the same overlap in one physics step do not both push.
    EXPECT_NEAR(apple->position().y, 100 - 30, paused ? 0.01 : 0.5);
    // The push separates the two shapes, yet the ground must stay listed as a contact.
    EXPECT_EQ(pawnGetContactingFixtures(*apple->gameObject())->at(1), Value(fixture(ground)));
    apple->release();
    steps(1);
  }
  Node* moving = makeRedApple({0, -1000});
  Node* paused = makeRedApple({300, -1000});
  getPawn(*paused->gameObject())->pause(true);
  // A value other than zero shows both faults at once: a clock that runs on and a clock that is
  // reset.
  FALLING_TIMER.set(recordOf(paused), 0.25);
  for (Node* n : {moving, paused}) n->transform()->setRotation(0.5);
  steps(1);
  EXPECT_EQ(moving->transform()->rotation(), 0);
  EXPECT_EQ(paused->transform()->rotation(), 0.5) << "not set upright";
  EXPECT_EQ(FALLING_TIMER.get(recordOf(paused)), 0.25) << "its clocks stand still";
  EXPECT_EQ(paused->position(), (Vec2{300, -1000})) << "it does not move by itself";
  EXPECT_GT(moving->position().y, -1000);
}

TEST_F(PawnMotionTest, ADeadPawnKeepsItsBodySwitchedOff) {
  addGround(-500, 500, 100);
  Node* apple = makeRedApple({0, 100 - 30.5});
  steps(2);
  ASSERT_EQ(stateOf(apple), WALKING);
  pawnDieSmash(*apple->gameObject());
  EXPECT_EQ(stateOf(apple), SMASHDIE);
  Vec2 at = apple->position();
  steps(1);
  EXPECT_FALSE(body(apple)->enabled());
  // Undoes by hand what the death did, so that the next step has to switch the body off again.
  body(apple)->setEnabled(true);
  apple->transform()->setRotation(1);
  steps(1);
  EXPECT_FALSE(body(apple)->enabled()) << "on every step";
  EXPECT_EQ(apple->transform()->rotation(), 0);
  EXPECT_EQ(apple->position(), at) << "no motion";
}

struct FixUpCase {
  const char* what;
  Vec2 normal, velocity;
  double separation;
  Vec2 velocityAfter, moved;
};

// The push is the normal times the separation, and the normal points from the pawn to the surface:
// {0, 1} * -5 lifts it by 5, {0, -1} * -4 lowers it by 4. A positive separation changes nothing.
// Only vertical speed is taken: at 45 degrees 300 * (1 - 0.707) leaves about 87.9.
TEST_F(PawnMotionTest, AnOverlapPushesThePawnOutAndTakesTheSpeedIntoTheSurface) {
  const double k = 1 - std::sqrt(0.5);  // the part of the speed left moving at 45 degrees
  const FixUpCase cases[] = {
      {"straight down onto the ground", {0, 1}, {0, 300}, -5, {0, 0}, {0, -5}},
      {"down and sideways", {0, 1}, {300, 300}, -5, {300, 300 * k}, {0, -5}},
      {"moving away from it", {0, 1}, {0, -300}, -5, {0, -300}, {0, -5}},
      {"up into a ceiling", {0, -1}, {0, -300}, -4, {0, 0}, {0, 4}},
      {"a wall: the sideways speed stays", {1, 0}, {300, 0}, -3, {300, 0}, {-3, 0}},
      {"touching, not overlapping", {0, 1}, {0, 300}, 0.5, {0, 300}, {0, 0}},
  };
  // Serves only as the other fixture in the calls; it is too far away to make a contact of its
  // own.
  Node* ground = addBlock({0, 2000}, 100, 100);
  for (const FixUpCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* apple = makeRedApple({0, 0});
    auto pawn = getPawn(*apple->gameObject());
    pawn->setVelocity(c.velocity.x, c.velocity.y);
    // The point is the same in each case, even for the ceiling and the wall, so the normal alone
    // gives the direction.
    ContactPoint point{{0, 30}, c.normal};
    EXPECT_FALSE(
        pawn->presolve(*fixture(apple), *fixture(ground), ContactPoints(&point, 1), c.separation));
    Vec2 v = vec(recordOf(apple), VELOCITY);
    EXPECT_NEAR(v.x, c.velocityAfter.x, 1e-9);
    EXPECT_NEAR(v.y, c.velocityAfter.y, 1e-9);
    EXPECT_EQ(apple->position(), c.moved);
    apple->release();
    steps(1);
  }
}

TEST_F(PawnMotionTest, InsideThePhysicsStepThePushWaitsAndOneOverlapPushesOnce) {
  Node* ground = addBlock({0, 2000}, 100, 100);
  Node* apple = makeRedApple({0, 0});
  auto pawn = getPawn(*apple->gameObject());
  ContactPoint point{{0, 30}, {0, 1}};
  {
    // The guard marks the world busy until the closing brace; the waiting push is applied when it
    // goes. Both callbacks report the same overlap of 6, so the pawn must end at -6, not at -12.
    PhysicsWorld::Busy busy(physicsWorld());
    pawn->beginContact(*fixture(apple), *fixture(ground), ContactPoints(&point, 1), -6);
    pawn->presolve(*fixture(apple), *fixture(ground), ContactPoints(&point, 1), -6);
    EXPECT_EQ(apple->position(), (Vec2{0, 0})) << "nothing moves while the world is busy";
  }
  EXPECT_EQ(apple->position(), (Vec2{0, -6}));
}

TEST_F(PawnMotionTest, APawnWhoseSpriteIsMirroredAtTheStartFacesAndWalksLeft) {
  addGround(-500, 500, 100);
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "mirrored" : "not mirrored");
    // The sprite is mirrored before onStart is called, and the start takes the direction from it.
    Node* apple = makeRedApple({0, 100 - 30.5}, left);
    EXPECT_EQ(DIRECTION.get(recordOf(apple)), left ? -1 : 1);
    steps(2);
    ASSERT_EQ(stateOf(apple), WALKING);
    steps(30);
    if (left)
      EXPECT_LT(apple->position().x, -20);
    else
      EXPECT_GT(apple->position().x, 20);
    EXPECT_EQ(apple->gameObject()->get<Sprite>()->flippedHorizontally(), left);
    apple->release();
    steps(1);
  }
}

}  // namespace
}  // namespace quop::legacy_actor::testing
