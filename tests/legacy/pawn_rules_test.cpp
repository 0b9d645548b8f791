// The earlier pawn's action states: which changes the rules allow, for the base pawn and for
// the hero's own rules on top, and what a change does (and does not do) once allowed.
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace player_fields;

namespace {

// Most of the work here is setting up a pawn's record by hand and reading it back. The first test
// writes state, fall timer and contact lists straight into the record and only asks
// isActionTransitionAllowed, so no state is entered. The other tests go through changeAction,
// which asks the rules, and forceChangeAction, which does not, and then compare the record, the
// BitmapSource and the captured log. No test steps the world, so every change seen is the direct
// result of a call.
class PawnRulesTest : public LegacyWorldTest {};

// The defaults describe a supported pawn with no bush and free headroom, so a row names only what
// its rule depends on. The values are positional: a row that blocks the head must also write out 0
// and false for the two fields before it.
struct RuleCase {
  const char* what;
  bool heroRules;  // the hero's pawn; else the base rules (a red apple's enemy pawn)
  ActionState from, to;
  bool allowed;
  double fallingTimer = 0;
  bool bushInContact = false;  // a bush fixture in the pawn's contact list
  bool headBlocked = false;    // something in the hero's head sensor
};

TEST_F(PawnRulesTest, TheTransitionRulesOverStatePairs) {
  // Timer values are multiples of the engine's step, so the limit stays between one and two
  // updates if the interval changes. From WALKING a jump passes at one step and fails at two; from
  // DANGLING even 5.0 passes.
  const double step = FIXED_UPDATE_INTERVAL;
  const RuleCase cases[] = {
      {"bounce away is taken from an attack", false, ATTACK, BOUNCEAWAY, true},
      {"bounce away is taken from a rope", false, DANGLING, BOUNCEAWAY, true},
      {"a jump one step after the support went", false, WALKING, JUMP, true, step},
      {"a jump two steps after the support went", false, WALKING, JUMP, false, 2 * step},
      {"no jump while bounced away", false, BOUNCEAWAY, JUMP, false},
      {"no jump while falling", false, FALLING, JUMP, false},
      {"no second jump from falling", false, FALLING, REJUMP, false},
      {"the kick-off leads to the second jump", false, TRAMPLE, REJUMP, true},
      {"a released jump falls", false, JUMP, JUMPFALLING, true},
      {"off a rope a jump however long unsupported", false, DANGLING, JUMP, true, 5.0},
      {"on a rope nothing but a jump or a death", false, DANGLING, WALKING, false},
      {"on a rope a death", false, DANGLING, SPIKEDIE, true},
      {"an attack lasts", false, ATTACK, WALKING, false},
      {"an attack ends in a death", false, ATTACK, ATTACKBACKDIE, true},
      {"at the goal not even a death", true, FINISH, SMASHDIE, false},
      {"at the goal no bounce away either", true, FINISH, BOUNCEAWAY, false},
      {"a pick-up goes on to carrying", true, PICKUP, HOLDWALKING, true},
      {"a pick-up may throw", true, PICKUP, THROW, true},
      {"a pick-up does not fall", true, PICKUP, FALLING, false},
      {"a pick-up may die", true, PICKUP, SPIKEDIE, true},
      {"carrying he does not walk", true, HOLDWALKING, WALKING, false},
      {"carrying he does not fall", true, HOLDWALKING, FALLING, false},
      {"carrying he throws", true, HOLDWALKING, THROW, true},
      {"carrying he does not pick up again", true, HOLDWALKING, PICKUP, false},
      {"no crawl out of a jump without a bush", true, JUMP, CRAWL, false},
      {"a crawl out of a jump into a bush", true, JUMP, CRAWL, true, 0, true},
      {"no crawl hold out of a fall without a bush", true, FALLING, CRAWLHOLD, false},
      {"after a released jump a crawl needs no bush", true, JUMPFALLING, CRAWL, true},
      {"after a second jump a crawl needs no bush", true, REJUMP, CRAWL, true},
      {"no standing up under something", true, CRAWL, WALKING, false, 0, false, true},
      {"standing up with room", true, CRAWL, WALKING, true},
      {"no standing up from a crawl hold under something", true, CRAWLHOLD, WALKING, false, 0,
       false, true},
      {"the hero leaves a rope by a jump too", true, DANGLING, JUMP, true, 5.0},
  };
  // These blocks only lend their fixtures to the lists below. They stand far from both pawns, so
  // contact exists only where a row puts it.
  Node* bush = addBlock({500, 500}, 40, 40, BUSH_COLLISION_TYPE);
  Node* low = addBlock({700, 500}, 40, 40);
  makeHero({0, -1000});
  Node* apple = makeRedApple({300, -1000});
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* actor = c.heroRules ? hero : apple;
    UserComponent& comp = *actorComponent(*actor->gameObject());
    Table& r = *comp.extraData();
    // Written directly, because changeAction would apply the rules to the setup itself: after a
    // FINISH row the hero could not be moved on to PICKUP.
    ACTION_STATE.set(r, c.from);
    FALLING_TIMER.set(r, c.fallingTimer);
    // All rows share two pawns, so each input is reset for every row. A bush left over from the
    // crawl into a bush would still be in the list for the next row, which expects a refusal
    // without one.
    list(r, CONTACTING_FIXTURES)->clear();
    if (c.bushInContact) listAppend(r, CONTACTING_FIXTURES, Value(fixture(bush)));
    list(r, CRAWL_HELPER_SENSOR_FIXTURES)->clear();
    if (c.headBlocked) listAppend(r, CRAWL_HELPER_SENSOR_FIXTURES, Value(fixture(low)));
    // The pawn held by the component answers, so this one call covers both the base rules and the
    // hero's.
    EXPECT_EQ(pawnOf(comp)->isActionTransitionAllowed(comp, c.to), c.allowed);
  }
}

TEST_F(PawnRulesTest, AChangeToTheCurrentStateReentersNothing) {
  Node* apple = makeRedApple({0, -1000});
  Table& r = recordOf(apple);
  auto pawn = getPawn(*apple->gameObject());
  pawn->changeAction(*apple->gameObject(), STANDING);
  ASSERT_EQ(stateOf(apple), STANDING);
  double idle = IDLE_TIMER.get(r);
  EXPECT_GE(idle, 3);
  EXPECT_LT(idle, 6);
  auto* source = apple->gameObject()->get<BitmapSource>();
  EXPECT_EQ(source->descFilename(), "data/gfx/red_apple/stop.yaml");
  // Emptied by hand so that a reload would show; loading the same file again would otherwise look
  // no different.
  source->clear();
  // Capture begins after the first change, so that change's own log line cannot be mistaken for a
  // second one.
  LogCapture log;
  pawn->changeAction(*apple->gameObject(), STANDING);
  EXPECT_EQ(IDLE_TIMER.get(r), idle) << "the idle clock is not wound again";
  EXPECT_TRUE(source->isEmpty()) << "the animation is not loaded again";
  EXPECT_FALSE(log.contains("actionState is"));
}

TEST_F(PawnRulesTest, ACompletedChangeRunsItsEntryEffectsLoadsItsAnimationAndTellsTheConsole) {
  Node* apple = makeRedApple({0, -1000}, /*facingLeft=*/true);
  auto pawn = getPawn(*apple->gameObject());
  LogCapture log;
  pawn->changeAction(*apple->gameObject(), RUNNING);
  EXPECT_EQ(stateOf(apple), RUNNING);
  EXPECT_EQ(vec(recordOf(apple), VELOCITY).x, -80) << "the run speed, to the left";
  // The log prints the state as a number, so renumbering ActionState breaks this check.
  EXPECT_TRUE(log.contains("actionState is 6"));
  EXPECT_TRUE(log.contains("Change animation: data/gfx/red_apple/escape2.yaml"));
  EXPECT_EQ(apple->gameObject()->get<BitmapSource>()->descFilename(),
            "data/gfx/red_apple/escape2.yaml");
  // A state whose entry is an empty name loads nothing, without an error.
  log.clear();
  pawn->changeAction(*apple->gameObject(), CLIMBUP);
  EXPECT_EQ(stateOf(apple), CLIMBUP);
  // The entry effect replaces both parts of the velocity: the -80 sideways from the run becomes 0.
  EXPECT_EQ(vec(recordOf(apple), VELOCITY), (Vec2{0, -PAWN_CLIMB_SPEED}));
  // The empty name also clears the source, so the running picture does not stay on while climbing.
  EXPECT_TRUE(apple->gameObject()->get<BitmapSource>()->isEmpty());
  // The log was cleared before this change, so the one line counted belongs to CLIMBUP: the
  // message is written even when the name is empty.
  EXPECT_EQ(log.count("Change animation: "), 1u);
}

TEST_F(PawnRulesTest, ForcedChangesSkipTheRulesButNeverRaiseTheDead) {
  Node* apple = makeRedApple({0, -1000});
  GameObject& go = *apple->gameObject();
  auto pawn = getPawn(go);
  pawn->changeAction(go, ATTACK);
  pawn->changeAction(go, WALKING);
  EXPECT_EQ(stateOf(apple), ATTACK) << "an attack lasts";
  pawn->forceChangeAction(go, WALKING);
  EXPECT_EQ(stateOf(apple), WALKING);
  // Forcing the state the pawn is already in must leave it there.
  pawn->forceChangeAction(go, WALKING);
  EXPECT_EQ(stateOf(apple), WALKING);

  pawnDieSpike(go);
  EXPECT_EQ(stateOf(apple), SPIKEDIE);
  EXPECT_FALSE(pawnIsAlive(go));
  EXPECT_EQ(vec(recordOf(apple), VELOCITY), (Vec2{0, 0}));
  // BOUNCEAWAY and SMASHDIE are tried because living pawns can enter a bounce or a death even from
  // an attack. Here neither gets through, and one death does not replace another. The forced call
  // skips the rules, so it needs its own stop for the dead.
  for (ActionState s : {BOUNCEAWAY, WALKING, SMASHDIE}) {
    pawn->changeAction(go, s);
    pawn->forceChangeAction(go, s);
    EXPECT_EQ(stateOf(apple), SPIKEDIE);
  }
  // A new start brings it back.
  appleOf(apple)->call("onStart");
  // Starting clears the death but chooses no action: the state is INVALID until a later change
  // sets one.
  EXPECT_TRUE(pawnIsAlive(go));
  EXPECT_EQ(stateOf(apple), INVALID);
}

}  // namespace
}  // namespace quop::legacy_actor::testing
