// The actor interface as level objects use it: pawn handles, numeric state codes, launches,
// the bumper's one-launch-per-step flag, impulses, pausing, crushing off and on.
#include "actor/actor_interface.h"

#include <gtest/gtest.h>

#include "actor/actor_record.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "tests/actor/actor_world.h"
#include "tests/actor/test_actor.h"

namespace quop::actor::testing {
namespace {

class ActorInterfaceTest : public ActorWorldTest {};

TEST_F(ActorInterfaceTest, GetPawnFindsActorsOnlyAndEveryOperationToleratesNothing) {
  Node* wall = addBlock({0, 0}, 10, 10);
  EXPECT_EQ(get_pawn(wall->gameObject()), nullptr);
  EXPECT_EQ(get_pawn(nullptr), nullptr);
  // An empty handle. The calls below must do nothing with it, and the queries must give neutral
  // answers: INVALID, a zero velocity and false.
  PawnHandle none;
  pawn_gotostate(none, PASSIVEAIR, Vec2{1, 2});
  pawn_addvelocityimpulse(none, 1, 1);
  pawn_setbumpedthisframe(none);
  pawn_die(none);
  pawn_pause(none, true);
  pawn_setalwaysupward(none, false);
  pawn_enablesmash(none, false);
  pawn_takestar(none, nullptr);
  EXPECT_EQ(pawn_getstate(none), INVALID);
  EXPECT_EQ(pawn_getvelocity(none), (Vec2{0, 0}));
  EXPECT_FALSE(pawn_isbumpedthisframe(none));
  destroy_player(scene, nullptr);
  EXPECT_EQ(player_get_velocity(nullptr), (Vec2{0, 0}));
  TestActor a = makeTestActor(*scene, {0, 0});
  EXPECT_EQ(get_pawn(a.node->gameObject()), a.pawn);
  EXPECT_EQ(pawn_getstate(a.pawn), INVALID) << "before the actor starts";
}

TEST_F(ActorInterfaceTest, ALaunchLeavesWithExactlyTheGivenVelocity) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  // The given velocity must replace the walk's instead of adding to it, and reading it through the
  // pawn or through the component must give the same result.
  pawn_gotostate(a.pawn, PASSIVEAIR, Vec2{200, -500});
  EXPECT_EQ(pawn_getstate(a.pawn), PASSIVEAIR);
  EXPECT_EQ(pawn_getvelocity(a.pawn), (Vec2{200, -500}));
  EXPECT_EQ(player_get_velocity(a.comp), (Vec2{200, -500}));
}

TEST_F(ActorInterfaceTest, CodesOutsideTheTableAreRefused) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  // 4 is the gap inside the table, while -1 and 24 lie just outside its two ends.
  for (int code : {4, -1, 24}) {
    // A fresh capture for each code, so a message logged for an earlier one cannot satisfy the
    // check.
    LogCapture log;
    pawn_gotostate(a.pawn, static_cast<ActorState>(code));
    EXPECT_EQ(pawn_getstate(a.pawn), WALK) << code;
    EXPECT_TRUE(log.contains("no state code")) << code;
  }
  // A code without a row is the machine's refusal.
  pawn_gotostate(a.pawn, FINISHED);
  EXPECT_EQ(pawn_getstate(a.pawn), WALK);
}

TEST_F(ActorInterfaceTest, TheBumpedFlagAllowsOneLaunchPerStep) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  // Two bumpers in one step: the second sees the flag.
  int launches = 0;
  // Each pass does what a bumper does: test the flag, launch, set the flag. The first pass
  // launches; the second finds the flag set and skips, which leaves the count at 1.
  for (int bumper = 0; bumper < 2; ++bumper) {
    if (pawn_isbumpedthisframe(a.pawn)) continue;
    pawn_gotostate(a.pawn, PASSIVEAIR, Vec2{0, -600});
    pawn_setbumpedthisframe(a.pawn);
    ++launches;
  }
  EXPECT_EQ(launches, 1);
  steps(1);
  EXPECT_FALSE(pawn_isbumpedthisframe(a.pawn)) << "cleared at the start of the next update";
}

TEST_F(ActorInterfaceTest, AnImpulseMovesThePawnInTheNextUpdateOnly) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  a.pawn->setVelocityManualIntegration(true);
  // With no velocity of its own, the pawn can owe its movement only to the impulse.
  a.pawn->setVelocity(0, 0);
  pawn_addvelocityimpulse(a.pawn, 120, 0);
  steps(2);
  // Two steps have run, but the distance is that of one, 120 times a single interval, so the
  // impulse was used up in the first.
  EXPECT_NEAR(a.node->position().x, 120 * FIXED_UPDATE_INTERVAL, 1e-9);
  EXPECT_EQ(pawn_getvelocity(a.pawn), (Vec2{0, 0}));
}

TEST_F(ActorInterfaceTest, ThePortalsProtocolPausesTurnsAndSparesThePawn) {
  // The gap is 40 high, from 510 to 550. Centred at 530, the actor reaches 15 into each block, so
  // it is 70 high and cannot fit.
  addBlock({0, 600}, 800, 100);  // floor, top at 550
  addBlock({0, 460}, 800, 100);  // ceiling, bottom at 510
  TestActor a = startTestActor(*scene, {0, 200}, WALK);
  pawn_pause(a.pawn, true);
  pawn_setalwaysupward(a.pawn, false);
  pawn_enablesmash(a.pawn, false);
  // Carried through the walls between floor and ceiling: squeezed deep, yet alive.
  a.node->setPosition({0, 530});  // 15 into each
  // A turn that must still be there after the steps, which shows that the pawn is not set upright
  // while that is switched off.
  a.node->transform()->setRotation(1.0);
  steps(5);
  EXPECT_TRUE(a.pawn->isAlive());
  EXPECT_NEAR(a.node->transform()->rotation(), 1.0, 1e-6);
  pawn_pause(a.pawn, false);
  pawn_setalwaysupward(a.pawn, true);
  pawn_enablesmash(a.pawn, true);
  // Back to the middle of the gap, so the second squeeze starts from the same place with the three
  // switches restored.
  a.node->setPosition({0, 530});
  steps(3);
  EXPECT_FALSE(a.pawn->isAlive()) << "crushable again once let out";
}

}  // namespace
}  // namespace quop::actor::testing
