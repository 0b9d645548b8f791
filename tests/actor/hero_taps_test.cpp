// The tap rules: for each state, what is touched or sensed, and press or release, the state
// that results, the sounds and the calls into level objects.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/actor/hero_world.h"

namespace quop::actor::testing {
namespace {

// What lies in his contact list when the tap comes. He stands at y 300: LadderAbove is centred at
// 200 and LadderLevel at 300, which decides between climbing up and down from a walk. The three
// lever values differ only in what the level answers when asked about the switch.
enum class Touch { None, LadderAbove, LadderLevel, SwitchOff, SwitchOn, SwitchMoving, HoldSwitch };
// What is in his sensor list, kept apart from what he touches. A hammer counts only when it is
// above him, and a box ahead blocks the jump.
enum class Sense { None, HammerAbove, HammerBelow, Box };
enum class Tap { Press, Release };

// One row of the rules. Sounds and calls are compared whole and in order, so an empty list demands
// that nothing was played or called.
struct TapCase {
  const char* state;
  Touch touch;
  Sense sense;
  Tap tap;
  int facing;
  const char* result;
  std::vector<std::string> sounds;
  std::vector<std::string> calls;  // of the level objects the rules reach
  int anim = 0;                    // the animation afterwards, when it matters
};

// The ledge, hold switch, boot and goal are built once for each test, since several states need
// one of them as their argument. Heroes come and go around them, and enter() expects one who has
// just been made or is back in the air.
class HeroTapsTest : public HeroTest {
 protected:
  // Puts the started hero into `s` along rows of his table.
  void enter(std::string_view s) {
    PlayerPawn& p = pawn();
    if (s == "air") return;
    if (s == "hang") {
      hangFrom(ledge, {-50, -10}, {50, -10});
      return;
    }
    // WALK is the way into each remaining state; he is not sent to them straight from the air.
    p.gotoState(state(WALK));
    if (s == "walk") return;
    // STOP takes the velocity he had on arriving, so the current one is handed over.
    if (s == "stop") p.gotoState(state(STOP), Value(p.getVelocity()));
    if (s == "passiveair") p.gotoState(state(PASSIVEAIR));
    if (s == "climbup") p.gotoState(state(CLIMBUP));
    if (s == "climbdown") p.gotoState(state(CLIMBDOWN));
    if (s == "stand") p.gotoState(state(STAND));
    if (s == "switch") p.gotoState(state(SWITCH), Value(ANIM_TOGGLESWITCH1));
    if (s == "gotkey") p.gotoState(state(GOTKEY), Value(ANIM_GOT_KEY));
    if (s == "gotchest") p.gotoState(state(GOTCHEST), Value(ANIM_GOT_CHEST));
    if (s == "dead") p.gotoState(state(DEAD), Value(ANIM_DEAD_SMASH));
    if (s == "finished") p.gotoState(state(FINISHED), Value(goal));
    if (s == "holdswitch") {
      p.gotoState(state(HOLDSWITCH), Value(holdSwitch->gameObject()));
      // Entering the state directly skips the press, so the switch is put in the record by hand;
      // the release has to end the hold on that same object.
      record().set("holdSwitchObject", Value(holdSwitch->gameObject()));
    }
    if (s == "waitkickass") p.gotoState(state(WAITKICKASS), Value(boot->gameObject()));
    ASSERT_EQ(heroState(), s);
  }

  // A component type of 0 means a bare block with only its collision id, which is enough for a
  // ladder.
  Node* thing(Vec2 at, int collisionId, int componentType = 0) {
    Node* n = addBlock(at, 20, 20, BodyType::Static, collisionId);
    if (componentType) addUserComponent(*n->gameObject(), componentType);
    return n;
  }

  void SetUp() override {
    // The base must set up first, because the blocks below are added to its scene.
    HeroTest::SetUp();
    ledge = thing({0, 800}, 0);
    holdSwitch = thing({300, 305}, HOLDSWITCH_COLLISION_TYPE, GAMEPLAY_HOLDSWITCH_TYPE);
    boot = thing({250, 300}, 0, GAMEPLAY_BOOT_TYPE);
    Node* goalNode = thing({900, 300}, 0, GAMEPLAY_GOAL_TYPE);
    goal = static_cast<UserComponent*>(goalNode->gameObject()->find(GAMEPLAY_GOAL_TYPE));
  }

  // Writes the contact list directly, so a case needs no simulated step and no real overlap to
  // count as touching.
  void touch(Node* n) { pawn().getContactingFixtures()->push(Value(fixture(n))); }
  // The sensor list may not exist yet on a new hero, so it is created on first use.
  void sense(Node* n) { record().ensureTable("sensoredFixtures")->push(Value(fixture(n))); }

  Node* ledge = nullptr;
  Node* holdSwitch = nullptr;
  Node* boot = nullptr;
  UserComponent* goal = nullptr;
};

TEST_F(HeroTapsTest, EveryStatesRulesForWhatIsTouchedAndSensed) {
  using T = Touch;
  using S = Sense;
  const std::string jump = "HERO_jump_*", climb = "HERO_climb_1", hang = "HERO_hang_*";
  // The order matters: a lever is first asked whether it moves, then toggled, and only then asked
  // for its state, which picks the picture. Facing right, off gives ANIM_TOGGLESWITCH2 and on
  // gives ANIM_TOGGLESWITCH1; facing left swaps the two.
  const std::vector<std::string> lever = {"isSwtichMoving", "toggleSwitch", "getSwitchState"};
  // Several rows fix which rule wins. A ladder goes before a hammer overhead. A moving lever is
  // asked and then passed over, so that a hammer can still make him stand, but without one he
  // keeps walking and does not jump. The passive air state climbs without the sound that the
  // active one plays.
  const std::vector<TapCase> cases = {
      {"walk", T::None, S::None, Tap::Press, 1, "air", {jump}, {}, ANIM_JUMP},
      {"walk", T::LadderAbove, S::None, Tap::Press, 1, "climbup", {climb}, {}, ANIM_CLIMB},
      {"walk", T::LadderLevel, S::None, Tap::Press, 1, "climbdown", {climb}, {}, ANIM_CLIMB},
      {"walk", T::SwitchOff, S::None, Tap::Press, 1, "switch", {}, lever, ANIM_TOGGLESWITCH2},
      {"walk", T::SwitchOn, S::None, Tap::Press, 1, "switch", {}, lever, ANIM_TOGGLESWITCH1},
      {"walk", T::SwitchOff, S::None, Tap::Press, -1, "switch", {}, lever, ANIM_TOGGLESWITCH1},
      {"walk", T::SwitchOn, S::None, Tap::Press, -1, "switch", {}, lever, ANIM_TOGGLESWITCH2},
      {"walk", T::SwitchMoving, S::None, Tap::Press, 1, "walk", {}, {"isSwtichMoving"}},
      {"walk",
       T::SwitchMoving,
       S::HammerAbove,
       Tap::Press,
       1,
       "stand",
       {},
       {"isSwtichMoving"},
       ANIM_STAND},
      {"walk",
       T::HoldSwitch,
       S::None,
       Tap::Press,
       1,
       "holdswitch",
       {},
       {"beginHoldSwitch"},
       ANIM_BEGINHOLDSWITCH},
      {"walk", T::None, S::HammerAbove, Tap::Press, 1, "stand", {}, {}, ANIM_STAND},
      {"walk", T::None, S::HammerBelow, Tap::Press, 1, "air", {jump}, {}},
      {"walk", T::None, S::Box, Tap::Press, 1, "walk", {}, {}},
      {"walk", T::LadderAbove, S::HammerAbove, Tap::Press, 1, "climbup", {climb}, {}},
      {"walk", T::None, S::None, Tap::Release, 1, "walk", {}, {}},
      {"stop", T::None, S::None, Tap::Press, 1, "air", {jump}, {}},
      {"stop", T::LadderAbove, S::None, Tap::Press, 1, "climbup", {climb}, {}},
      {"stop", T::LadderLevel, S::None, Tap::Press, 1, "climbdown", {climb}, {}},
      {"stop", T::SwitchOff, S::None, Tap::Press, 1, "switch", {}, lever},
      {"stop", T::SwitchMoving, S::None, Tap::Press, 1, "stop", {}, {"isSwtichMoving"}},
      // The table has no row from STOP to HOLDSWITCH: the hold switch is left alone, and the
      // press does what a press in STOP otherwise does.
      {"stop", T::HoldSwitch, S::None, Tap::Press, 1, "air", {jump}, {}},
      {"stop", T::None, S::HammerAbove, Tap::Press, 1, "stop", {}, {}},
      {"air", T::None, S::None, Tap::Press, 1, "air", {}, {}},
      {"air", T::LadderAbove, S::None, Tap::Press, 1, "climbup", {climb}, {}},
      {"air", T::LadderLevel, S::None, Tap::Press, 1, "climbup", {climb}, {}},
      {"passiveair", T::LadderLevel, S::None, Tap::Press, 1, "climbup", {}, {}},
      {"passiveair", T::None, S::None, Tap::Press, 1, "passiveair", {}, {}},
      {"passiveair", T::None, S::None, Tap::Release, 1, "passiveair", {}, {}},
      {"hang", T::None, S::None, Tap::Press, 1, "hang", {hang}, {}, ANIM_HANGFLIP},
      {"hang", T::None, S::None, Tap::Release, 1, "hang", {}, {}, ANIM_HANG},
      {"climbup", T::LadderAbove, S::None, Tap::Press, 1, "climbdown", {}, {}},
      {"climbup", T::None, S::None, Tap::Release, 1, "climbup", {}, {}},
      {"climbdown", T::None, S::None, Tap::Press, 1, "climbup", {}, {}},
      {"stand", T::None, S::None, Tap::Press, 1, "stand", {}, {}},
      {"stand", T::None, S::None, Tap::Release, 1, "walk", {}, {}, ANIM_WALK},
      {"holdswitch", T::None, S::None, Tap::Press, 1, "holdswitch", {}, {}},
      {"holdswitch", T::None, S::None, Tap::Release, 1, "walk", {}, {"endHoldSwitch"}},
      {"waitkickass", T::None, S::None, Tap::Press, 1, "waitkickass", {}, {}},
      {"waitkickass", T::None, S::None, Tap::Release, 1, "waitkickass", {}, {"endKickAss"}},
  };
  // States that ignore both, whatever is around.
  std::vector<TapCase> all = cases;
  // Five states by two taps give ten more rows. The ladder and the hammer would each change a
  // walking hero's state, so their presence shows that the state itself refuses the tap.
  for (const char* s : {"switch", "gotkey", "gotchest", "finished", "dead"})
    for (Tap t : {Tap::Press, Tap::Release})
      all.push_back({s, T::LadderAbove, S::HammerAbove, t, 1, s, {}, {}});

  for (const TapCase& c : all) {
    // c refers to an element of all, so its address less the start of the vector is the row's
    // index, which tells apart rows with the same state and tap.
    SCOPED_TRACE(std::string(c.state) + (c.tap == Tap::Press ? " press" : " release") + " #" +
                 std::to_string(&c - all.data()));
    makeHero({300, 300}, c.facing);
    enter(c.state);
    if (c.touch == T::LadderAbove) touch(thing({300, 200}, LADDER_COLLISION_TYPE));
    if (c.touch == T::LadderLevel) touch(thing({300, 300}, LADDER_COLLISION_TYPE));
    if (c.touch == T::HoldSwitch) touch(holdSwitch);
    bool moving = c.touch == T::SwitchMoving, on = c.touch == T::SwitchOn;
    // The answers are set before the tap and stay fixed. getSwitchState therefore returns the
    // case's value even after the toggle.
    levelCalls.record("isSwtichMoving", moving);
    levelCalls.record("getSwitchState", on);
    if (c.touch == T::SwitchOff || c.touch == T::SwitchOn || moving)
      touch(thing({300, 300}, SWITCH_COLLISION_TYPE, GAMEPLAY_SWITCH_TYPE));
    if (c.sense == S::HammerAbove) sense(thing({350, 200}, 0, GAMEPLAY_HAMMER_TYPE));
    if (c.sense == S::HammerBelow) sense(thing({350, 400}, 0, GAMEPLAY_HAMMER_TYPE));
    // The box lies 40 ahead in the direction he faces: x 340 facing right, 260 facing left.
    if (c.sense == S::Box) sense(thing({300.0 + 40 * c.facing, 310}, 0, GAMEPLAY_BOX_TYPE));
    // Entering a state plays sounds and calls the level as well; dropping those leaves only what
    // the tap caused.
    clearRecords();
    if (c.tap == Tap::Press)
      tap();
    else
      release();
    EXPECT_EQ(heroState(), c.result);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(callNames(), c.calls);
    if (c.anim) {
      EXPECT_EQ(anim(), c.anim);
    }
    // Checked in each row, including those where the tap changes nothing, since the held mark must
    // not depend on a rule taking the tap.
    EXPECT_EQ(playerControllerIsHolding(hero->gameObject()), c.tap == Tap::Press)
        << "the held mark follows every tap once he has started";
    // Only the hero is replaced between rows. The objects made in SetUp stay, as later rows enter
    // their states with them.
    clearCallbacks(*scene);
    hero->release();
    steps(1);
  }
}

TEST_F(HeroTapsTest, EveryTapLogsItsOperationAndStateAlsoWhereNoRuleTakesIt) {
  makeHero({300, 300});
  enter("gotkey");  // no rule for either tap
  // Capturing starts after the state is entered, so only the taps below are counted.
  LogCapture log;
  tap();
  release();
  EXPECT_EQ(heroState(), "gotkey");
  EXPECT_EQ(log.count("playerControllerTapDown_gotkey"), 1u);
  EXPECT_EQ(log.count("playerControllerTapUp_gotkey"), 1u);
  // The same hero moves on to a state that has a rule, to show that a tap which is taken is logged
  // once as well.
  pawn().gotoState(state(WALK));
  tap();  // the walk's rule: a jump
  EXPECT_EQ(heroState(), "air");
  EXPECT_EQ(log.count("playerControllerTapDown_walk"), 1u);
}

TEST_F(HeroTapsTest, ALeverIsToggledWithTheTouchedFixtureAndFollowedWhileItMoves) {
  makeHero({300, 300});
  enter("walk");
  Node* lever = thing({310, 300}, SWITCH_COLLISION_TYPE, GAMEPLAY_SWITCH_TYPE);
  // As a sensor the lever does not push him away, so his place after the step is due to the
  // pinning alone.
  fixture(lever)->setSensor(true);
  touch(lever);
  tap();
  auto toggles = levelCalls.callsOf("toggleSwitch");
  ASSERT_EQ(toggles.size(), 1u);
  // The toggle receives the touched fixture, while the record keeps the game object that owns it.
  EXPECT_EQ(toggles[0].args[0].asComponent(), fixture(lever));
  EXPECT_EQ(record().get("togglingSwitch").asGameObject(), lever->gameObject());
  EXPECT_TRUE(pawn().isVelocityManual());
  EXPECT_EQ(pawn().velocity(), (Vec2{0, 0}));
  // The lever moves by (20, -10), and one step later he must be exactly on it, in height too.
  lever->setPosition({330, 290});
  steps(1);
  EXPECT_EQ(at(), (Vec2{330, 290})) << "pinned to the lever while it moves";
  // The end of the toggle picture releases him: velocity is no longer manual and the lever is
  // forgotten, so its later movement cannot drag him along.
  animationEnds();
  EXPECT_EQ(heroState(), "walk");
  EXPECT_FALSE(pawn().isVelocityManual());
  EXPECT_TRUE(record().get("togglingSwitch").isNil());
}

TEST_F(HeroTapsTest, AHoldSwitchIsHeldFromThePressToTheRelease) {
  // The switch is at x 300 and he starts at 280, so both cases show him being moved into place.
  struct Case {
    int facing;
    double x;
  } cases[] = {{1, 300}, {-1, 350}};  // facing left he stands 50 to its right
  for (const Case& c : cases) {
    makeHero({280, 300}, c.facing);
    enter("walk");
    touch(holdSwitch);
    tap();
    ASSERT_EQ(heroState(), "holdswitch");
    auto begins = levelCalls.callsOf("beginHoldSwitch");
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].args[0].asGameObject(), holdSwitch->gameObject());
    EXPECT_EQ(begins[0].args[1].asNumber(), c.facing);
    EXPECT_EQ(at().x, c.x);
    // The opening picture gives way to the lasting one when it ends; the hold itself goes on until
    // the release.
    animationEnds();
    EXPECT_EQ(anim(), ANIM_HOLDSWITCH);
    release();
    EXPECT_EQ(heroState(), "walk");
    auto ends = levelCalls.callsOf("endHoldSwitch");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].args[0].asGameObject(), holdSwitch->gameObject());
    clearCallbacks(*scene);
    hero->release();
    steps(1);
    clearRecords();
  }
}

TEST_F(HeroTapsTest, ReleasingInAirCutsTheRiseOnlyBeforeTheFallShows) {
  makeHero({300, 300});
  enter("walk");
  tap();
  ASSERT_EQ(heroState(), "air");
  // A known rise of 400 replaces the take-off speed, so the cut is plain to see: the release
  // changes only the vertical part and keeps the 120.
  pawn().setVelocity(120, -400);
  release();
  EXPECT_EQ(pawn().velocity(), (Vec2{120, -JUMP_SPEED_REMAINDER}));
  EXPECT_EQ(anim(), ANIM_FALL);
  // The same velocity again, but the first release has already brought up the fall picture, so
  // this one must leave it whole.
  pawn().setVelocity(120, -400);
  tap();
  release();
  EXPECT_EQ(pawn().velocity(), (Vec2{120, -400})) << "once the fall shows, nothing";
}

TEST_F(HeroTapsTest, EveryFlipOntoALedgeAndEveryPickUpPlaysALoadedSound) {
  // The level's set holds two hang sounds and three special-item sounds: each of many
  // flips and pick-ups must be heard.
  makeHero({300, 300});
  // Twelve rounds are many more than either set holds, so a choice outside the loaded sounds has
  // many chances to show up as a silent flip or pick-up.
  for (int i = 0; i < 12; ++i) {
    enter("hang");
    clearRecords();
    tap();
    release();
    EXPECT_EQ(played().size(), 1u) << "flip " << i;
    animationEnds();
    ASSERT_EQ(heroState(), "walk");
    for (ActorState item : {GOTKEY, GOTCHEST}) {
      clearRecords();
      pawn().gotoState(state(item), Value(item == GOTKEY ? ANIM_GOT_KEY : ANIM_GOT_CHEST));
      EXPECT_EQ(played().size(), 1u) << stateName(item) << " " << i;
      // Ending the picture brings him back to the walk, from which the next item is entered.
      animationEnds();
    }
    // The hang is entered from the air, so each round has to end there for the next one to begin.
    pawn().gotoState(state(AIR));
  }
}

TEST_F(HeroTapsTest, TheBootIsEnteredByWalkingIntoItAndFiredOnceByTheRelease) {
  addGround(0, 2000, 550);
  Node* kick = addBlock({600, 530}, 40, 40);
  fixture(kick)->setSensor(true);
  addUserComponent(*kick->gameObject(), GAMEPLAY_BOOT_TYPE);
  // The boot points left while he walks in facing right, so his turn can be told from his merely
  // keeping his direction.
  levelCalls.record("getKickAssDirection", -1);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  ASSERT_GT(stepsUntil("waitkickass", 120), 0);
  // He is set exactly on the boot's centre, not left at its edge where the contact began.
  EXPECT_EQ(at().x, 600) << "standing in the boot";
  EXPECT_EQ(anim(), ANIM_WAITKICKASS);
  EXPECT_EQ(levelCalls.callsOf("beginKickAss").size(), 1u);
  EXPECT_EQ(pawn().getWalkingDirection(), -1) << "turned the boot's way";
  steps(10);
  EXPECT_EQ(at().x, 600);
  tap();
  EXPECT_TRUE(levelCalls.callsOf("endKickAss").empty()) << "a press does nothing";
  release();
  auto fired = levelCalls.callsOf("endKickAss");
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].args[0].asGameObject(), kick->gameObject());
  EXPECT_EQ(fired[0].args[1].asGameObject(), hero->gameObject());
  // He is still in the boot, as nothing has launched him yet, so this second release shows that
  // the shot is spent by the first.
  tapAndRelease();
  EXPECT_EQ(levelCalls.callsOf("endKickAss").size(), 1u) << "once per stay";
  // The boot then launches him through the actor interface.
  pawn_gotostate(get_pawn(hero->gameObject()), PASSIVEAIR, Vec2{-392.7, -1256.6});
  EXPECT_EQ(heroState(), "passiveair");
  // The velocity handed over is taken as it is, with neither his walking speed nor a jump added to
  // it.
  EXPECT_EQ(pawn().velocity(), (Vec2{-392.7, -1256.6}));
  steps(5);
  EXPECT_LT(at().x, 600);
  EXPECT_LT(at().y, 500);
}

}  // namespace
}  // namespace quop::actor::testing
