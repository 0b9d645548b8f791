// The pawn's own motion in a real physics world: gravity that doubles while falling,
// impulses for one step, pausing, facing, and landing on the ground.
#include "actor/pawn.h"

#include <gtest/gtest.h>

#include "actor/actor_record.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "tests/actor/actor_world.h"
#include "tests/actor/test_actor.h"

namespace quop::actor::testing {
namespace {

// Checks the pawn's movement against exact numbers, which works because each step advances time by
// the same fixed interval. In a step the velocity is updated first and the new velocity then moves
// the pawn, with any pending impulse added to that movement alone. Contacts may afterwards push
// the pawn out of an overlap and take away part of its vertical speed. Movement needs a started,
// unpaused pawn, and y grows downwards.
constexpr double dt = FIXED_UPDATE_INTERVAL;

class PawnMotionTest : public ActorWorldTest {};

TEST_F(PawnMotionTest, GravityDoublesOnceThePawnFalls) {
  TestActor a = startTestActor(*scene, {200, 100});
  steps(1);
  EXPECT_NEAR(a.pawn->velocity().y, 1000 * dt, 1e-9) << "at rest: 1000 per second squared";
  // The velocity is raised to 1000 * dt before the move, so the first step already covers 1000 *
  // dt * dt. Moving first would leave the pawn at 100.
  EXPECT_NEAR(a.node->position().y, 100 + 1000 * dt * dt, 1e-9);
  steps(1);
  // The pull is chosen by the velocity at the beginning of the step. The first step began at rest
  // and added 1000 * dt; this one began falling and adds 2000 * dt, 3000 * dt in all.
  EXPECT_NEAR(a.pawn->velocity().y, 1000 * dt + 2000 * dt, 1e-9) << "falling: twice that";
  // Rising, the pull is the single one again.
  a.pawn->setVelocity(50, -300);
  steps(1);
  EXPECT_NEAR(a.pawn->velocity().y, -300 + 1000 * dt, 1e-9);
  EXPECT_NEAR(a.pawn->velocity().x, 50, 1e-9) << "gravity pulls down only";
  // Manual integration keeps the velocity as set, while the pawn still moves by it.
  a.pawn->setVelocityManualIntegration(true);
  a.pawn->setVelocity(60, 0);
  double x = a.node->position().x;
  steps(3);
  EXPECT_NEAR(a.pawn->velocity().y, 0, 1e-12);
  EXPECT_NEAR(a.node->position().x, x + 3 * 60 * dt, 1e-9);
}

TEST_F(PawnMotionTest, TwoImpulsesInOneStepMoveThePawnOnceAndNeverEnterItsVelocity) {
  TestActor a = startTestActor(*scene, {200, 100}, WALK);
  a.pawn->setVelocityManualIntegration(true);
  a.pawn->setVelocity(0, 0);
  a.pawn->addVelocityImpulse({100, 0});
  a.pawn->addVelocityImpulse({100, 0});
  steps(1);
  // Impulses are speeds and add up: 100 + 100 moves the pawn by 200 * dt in the one step.
  EXPECT_NEAR(a.node->position().x, 200 + 200 * dt, 1e-9);
  // The sum stays readable after the step that used it, until the next update replaces it with
  // zero.
  EXPECT_EQ(vecOf(Value(a.pawn->getLastVelocityImpulse())), (Vec2{200, 0}));
  EXPECT_EQ(a.pawn->velocity(), (Vec2{0, 0}));
  steps(1);
  EXPECT_NEAR(a.node->position().x, 200 + 200 * dt, 1e-9) << "gone after one update";
  EXPECT_EQ(vecOf(Value(a.pawn->getLastVelocityImpulse())), (Vec2{0, 0}));
}

TEST_F(PawnMotionTest, APausedPawnStaysAndItsImpulsesWaitForIt) {
  TestActor a = startTestActor(*scene, {200, 100}, WALK);
  a.pawn->setVelocity(30, 0);
  a.pawn->pause(true);
  for (int i = 0; i < 3; ++i) {
    a.pawn->addVelocityImpulse({100, 0});
    steps(1);
  }
  EXPECT_EQ(a.node->position(), (Vec2{200, 100})) << "a paused pawn does not move";
  EXPECT_EQ(a.pawn->velocity(), (Vec2{30, 0}));
  EXPECT_FALSE(isState(a.pawn->getState(), INVALID));
  a.pawn->pause(false);
  a.pawn->setVelocityManualIntegration(true);
  steps(1);
  // The three impulses of 100 gathered during the pause are all spent in this step, on top of the
  // kept velocity of 30.
  EXPECT_NEAR(a.node->position().x, 200 + (30 + 300) * dt, 1e-9);
}

TEST_F(PawnMotionTest, ThePawnStandsWhereItIsPutAndTurnsUprightEveryStep) {
  // No drift under the world's own gravity, even while paused; rotation undone.
  TestActor a = startTestActor(*scene, {200, 100}, WALK);
  a.pawn->pause(true);
  a.node->transform()->setRotation(0.5);
  steps(30);
  // Checked with a tolerance because the world's gravity acts on the body in each step and has to
  // be cancelled out.
  EXPECT_NEAR(a.node->position().y, 100, 1e-3);
  EXPECT_EQ(a.node->transform()->rotation(), 0);
  a.pawn->setAlwaysUpward(false);
  a.node->transform()->setRotation(0.5);
  steps(2);
  EXPECT_NEAR(a.node->transform()->rotation(), 0.5, 1e-6) << "others may turn it";
}

TEST_F(PawnMotionTest, TheFacingComesFromTheSpriteAndEveryChangeTellsTheController) {
  TestActor a = makeTestActor(*scene, {200, 100});
  // The flip has to come before the start, which is when the pawn reads its facing from the
  // sprite.
  a.node->gameObject()->get<Sprite>()->setFlipHorizontal(true);
  startActor(*a.comp, state(AIR));
  EXPECT_EQ(a.pawn->getWalkingDirection(), -1);
  EXPECT_EQ(a.controller->directions, std::vector<int>{-1}) << "once at start";
  a.pawn->setVelocity(-40, 10);
  a.pawn->addVelocityImpulse({-5, 0});
  a.pawn->setWalkingDirection(*a.comp, 1);
  // Turning mirrors the horizontal part of both the velocity and the waiting impulse, -40 to 40
  // and -5 to 5, and leaves the vertical 10 alone.
  EXPECT_EQ(a.pawn->velocity(), (Vec2{40, 10}));
  EXPECT_EQ(a.pawn->velocityImpulse(), (Vec2{5, 0}));
  EXPECT_FALSE(a.node->gameObject()->get<Sprite>()->flippedHorizontally());
  a.pawn->setWalkingDirection(*a.comp, 1);
  EXPECT_EQ(a.controller->directions, (std::vector<int>{-1, 1, 1})) << "the same direction too";
  a.pawn->flipWalkingDirection();
  EXPECT_EQ(a.pawn->getWalkingDirection(), -1);
  EXPECT_EQ(a.pawn->velocity(), (Vec2{-40, 10}));
  EXPECT_EQ(a.pawn->velocityImpulse(), (Vec2{-5, 0}));
  EXPECT_TRUE(a.node->gameObject()->get<Sprite>()->flippedHorizontally());
}

TEST_F(PawnMotionTest, BeforeItsStartAPawnDoesNotMoveButItsStateStillSteps) {
  TestActor a = makeTestActor(*scene, {200, 100});
  a.pawn->gotoState(state(WALK));
  steps(5);
  EXPECT_EQ(a.node->position(), (Vec2{200, 100}));
  // The state's update method ran in each of the five steps although the pawn was not moved.
  EXPECT_EQ(a.pawn->walkUpdates, 5);
}

TEST_F(PawnMotionTest, AFallingPawnLandsOnTheGroundAndStaysOnIt) {
  addBlock({400, 600}, 800, 100);  // top at 550
  TestActor a = startTestActor(*scene, {400, 400});
  steps(90);
  EXPECT_NEAR(a.node->position().y + 35, 550, 1.0) << "the soles rest on the ground";
  // A fall of 115 at 2000 per second squared would reach about 680, so a value below 40 shows that
  // the landing stopped it.
  EXPECT_LT(a.pawn->velocity().y, 40) << "the landing took the fall's speed";
  ASSERT_EQ(a.pawn->getContactingFixtures()->length(), 1u);
  double y = a.node->position().y;
  steps(60);
  EXPECT_NEAR(a.node->position().y, y, 1.0);
}

TEST_F(PawnMotionTest, ThePushOutOfAFirstOverlapHappensOnce) {
  // Box2D hands a new contact's begin and first pre-solve the same overlap.
  addBlock({400, 600}, 800, 100);
  // The soles start at 554, 4 below the ground's top. Pushed out by both begin and pre-solve, the
  // pawn would rise by 8, to 511 and not 515.
  TestActor a = startTestActor(*scene, {400, 550 - 35 + 4}, WALK);
  // The pause keeps the speed of 300 from moving the pawn, so the contact alone accounts for its
  // new position.
  a.pawn->pause(true);
  a.pawn->setVelocity(0, 300);
  steps(1);
  EXPECT_NEAR(a.node->position().y, 550 - 35, 0.05) << "risen by the overlap of 4";
  EXPECT_NEAR(a.pawn->velocity().y, 0, 1e-6);
}

TEST_F(PawnMotionTest, ThePositionFixUp) {
  // An overlapping pawn moves by normal * separation, so {0, 1} and -4 give {0, -4}. Unless the
  // velocity is manual, motion into the surface also loses vertical speed in proportion to the
  // cosine between velocity and normal: at 45 degrees 300 - 300 * 0.7071 = 87.868, and straight on
  // nothing is left. Horizontal speed is kept, even against a wall.
  struct Case {
    const char* what;
    Vec2 velocity;
    bool manual;
    Vec2 normal;
    double separation;
    Vec2 moved;
    Vec2 after;
  } cases[] = {
      {"straight down onto a floor", {0, 300}, false, {0, 1}, -4, {0, -4}, {0, 0}},
      {"at 45 degrees onto a floor", {300, 300}, false, {0, 1}, -4, {0, -4}, {300, 87.868}},
      {"rising past a floor below", {0, -200}, false, {0, 1}, -3, {0, -3}, {0, -200}},
      {"rising into a ceiling", {0, -200}, false, {0, -1}, -3, {0, 3}, {0, 0}},
      {"into a wall, no vertical motion", {275, 0}, false, {1, 0}, -2, {-2, 0}, {275, 0}},
      {"manual velocity is left alone", {0, 300}, true, {0, 1}, -4, {0, -4}, {0, 300}},
      {"touching without overlap", {0, 300}, false, {0, 1}, 0.5, {0, 0}, {0, 300}},
  };
  // Only this block's fixture is needed for the calls. No step is run, so its distance from the
  // pawn does not matter.
  Node* floor = addBlock({0, 2000}, 100, 10);
  for (const Case& c : cases) {
    // Starting at the origin makes the final position equal to the expected movement.
    TestActor a = startTestActor(*scene, {0, 0}, WALK);
    a.pawn->setVelocityManualIntegration(c.manual);
    a.pawn->setVelocity(c.velocity.x, c.velocity.y);
    ContactPoint p{{0, 35}, c.normal};
    a.pawn->beginContact(*a.fixture, *fixture(floor), ContactPoints(&p, 1), c.separation);
    EXPECT_NEAR(a.node->position().x, c.moved.x, 1e-9) << c.what;
    EXPECT_NEAR(a.node->position().y, c.moved.y, 1e-9) << c.what;
    EXPECT_NEAR(a.pawn->velocity().x, c.after.x, 1e-3) << c.what;
    EXPECT_NEAR(a.pawn->velocity().y, c.after.y, 1e-3) << c.what;
    a.node->release();
  }
}

}  // namespace
}  // namespace quop::actor::testing
