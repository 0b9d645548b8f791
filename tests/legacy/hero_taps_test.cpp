// The earlier hero's one button: presses and releases by state, the grab window, what a press
// reaches first (ladders, switches, hammers, things in reach), throwing, turning while
// carrying, and the entry points given something that is not the hero.
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "mechanics/switch.h"
#include "tests/legacy/legacy_world.h"

namespace quop::legacy_actor::testing {

using namespace pawn_fields;
using namespace player_fields;

namespace {

// Sends presses and releases to a hero who hangs far above everything, and checks the state,
// velocity and carried thing that result. As nothing really touches him, the tests append fixtures
// to his contact and sensor lists themselves, and write his state into the record before each tap.
// The order of appending matters, because a press goes through a list from the front. Tests with
// several cases clear these lists between cases, so that a tap meets only the things of its own
// case.
class HeroTapsTest : public LegacyWorldTest {
 protected:
  // The hero started high up, touching nothing.
  void SetUp() override {
    LegacyWorldTest::SetUp();
    makeHero({0, -3000});
  }
  // A lever switch whose fixture the hero touches.
  Node* touchSwitch() {
    Node* lever = addBlock({0, -3000}, 20, 40, SWITCH_COLLISION_TYPE);
    initSwitchComponent(*addUserComponent(*lever->gameObject(), GAMEPLAY_SWITCH_TYPE));
    // Stands in for a real contact; its place in the list decides whether a press reaches it
    // before a ladder.
    listAppend(heroRecord(), CONTACTING_FIXTURES, Value(fixture(lever)));
    return lever;
  }
  static bool leverMoving(Node* lever) {
    // Works only for a node made by touchSwitch, which carries the switch component looked up
    // here.
    auto* c = dynamic_cast<UserComponent*>(lever->gameObject()->find(GAMEPLAY_SWITCH_TYPE));
    return isSwtichMoving(*c);
  }
  // A ladder whose fixture the hero touches, centred `above` over him.
  Node* touchLadder(double above = 100) {
    // Subtracted because y grows downwards; a negative value puts the ladder's middle below him.
    Node* ladder = addBlock(hero->position() - Vec2{0, above}, 20, 400, LADDER_COLLISION_TYPE);
    listAppend(heroRecord(), CONTACTING_FIXTURES, Value(fixture(ladder)));
    return ladder;
  }
  // A box at (dx, dy) from the hero that his front sensor holds.
  Node* senseBox(Vec2 d) {
    Node* box = addCarryable(hero->position() + d);
    // The list only offers the box to him. Whether he takes it is still decided by the grab
    // window, from the positions.
    listAppend(heroRecord(), SENSORED_FIXTURES, Value(fixture(box)));
    return box;
  }
};

struct TapCase {
  ActionState state;
  ActionState afterPress;
  // Not the same as a change of state: a press while FALLING changes nothing but is remembered as
  // held, while one during CRAWL changes the state and is not.
  bool holdingAfterPress;
  // Reached from `state` itself, not from afterPress, since press and release are tried
  // separately.
  ActionState afterRelease;
};

TEST_F(HeroTapsTest, PressesAndReleasesByState) {
  const TapCase cases[] = {
      {WALKING, JUMP, true, WALKING},
      {THROW, JUMP, true, THROW},
      {DANGLING, JUMP, true, DANGLING},
      {BOUNCEAWAY, BOUNCEAWAY, true, BOUNCEAWAY},
      {JUMP, JUMP, true, JUMPFALLING},
      {JUMPFALLING, TRAMPLE, true, JUMPFALLING},
      {TRAMPLE, JUMP, true, FALLING},
      {REJUMP, JUMP, true, FALLING},
      {FALLING, FALLING, true, FALLING},
      {BUMPERJUMP, BUMPERJUMP, true, BUMPERJUMP},
      {STANDING, JUMP, true, WALKING},
      {CLIMBUP, JUMP, true, CLIMBUP},
      {CLIMBDOWN, JUMP, true, CLIMBDOWN},
      {CRAWL, CRAWLHOLD, false, CRAWL},
      {CRAWLHOLD, JUMP, true, CRAWL},
      {PICKUP, PICKUP, false, PICKUP},
      {HOLDWALKING, HOLDWALKING, false, HOLDWALKING},
      {FINISH, FINISH, false, FINISH},
      {SMASHDIE, SMASHDIE, false, SMASHDIE},
      {ATTACKBACKDIE, ATTACKBACKDIE, false, ATTACKBACKDIE},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(c.state));
    // Being alive is a field of its own beside the state, so the two have to be set to agree.
    bool dead = c.state == SMASHDIE || c.state == ATTACKBACKDIE;
    for (bool press : {true, false}) {
      setHeroState(c.state);
      ALIVE.set(heroRecord(), !dead);
      // Cleared so that time counted in an earlier case cannot change what this press does.
      FALLING_TIMER.set(heroRecord(), 0);
      BUTTON_HOLDING.set(heroRecord(), false);
      if (press) {
        tap();
        EXPECT_EQ(heroState(), c.afterPress) << "press";
        EXPECT_EQ(playerControllerIsHolding(hero->gameObject()), c.holdingAfterPress);
      } else {
        // Pretends the button is down, so that the check below shows the release clearing it, even
        // in states that ignore a press.
        BUTTON_HOLDING.set(heroRecord(), true);
        release();
        EXPECT_EQ(heroState(), c.afterRelease) << "release";
        EXPECT_FALSE(playerControllerIsHolding(hero->gameObject())) << "a release always clears";
      }
    }
  }
}

TEST_F(HeroTapsTest, APressCutShortByAReleaseThenAPressInTheAirGivesTheSecondJump) {
  setHeroState(WALKING);
  tap();
  EXPECT_EQ(heroState(), JUMP);
  EXPECT_EQ(heroVelocity().y, -PLAYER_JUMP_SPEED);
  // After five steps he still rises faster than the remainder speed, so letting go has something
  // to cut.
  steps(5);
  release();
  EXPECT_EQ(heroState(), JUMPFALLING);
  EXPECT_EQ(heroVelocity().y, -PAWN_JUMP_SPEED_REMAINDER) << "the rise is cut short";
  tap();
  EXPECT_EQ(heroState(), TRAMPLE);
  // Two steps are 0.033 s; a single one, 0.017 s, would not be enough to leave TRAMPLE.
  steps(2);
  EXPECT_EQ(heroState(), REJUMP) << "just over 0.03 s later";
  EXPECT_EQ(heroVelocity().y, -PLAYER_JUMP_SPEED);
}

struct GrabCase {
  // From his middle to the box's middle; a positive y means the box is lower than he is.
  Vec2 d;
  int direction;
  bool taken;
};

// The limits themselves are outside: 20 and 70 across or 0 and 30 down are refused, while 69.5 and
// 29.5 are taken. The distance across counts in the direction he faces, so -40 is in reach only
// when he faces left.
TEST_F(HeroTapsTest, TheGrabWindowLiesAheadOfHimBetween20And70AndUpTo30Lower) {
  const GrabCase cases[] = {
      {{40, 10}, 1, true},   {{20, 10}, 1, false},  {{70, 10}, 1, false},
      {{40, 0}, 1, false},   {{40, 30}, 1, false},  {{69.5, 29.5}, 1, true},
      {{-40, 10}, 1, false}, {{-40, 10}, -1, true}, {{40, -5}, 1, false},
  };
  for (const GrabCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "dx " << c.d.x << " dy " << c.d.y << " facing " << c.direction);
    DIRECTION.set(heroRecord(), c.direction);
    Node* box = addCarryable(hero->position() + c.d);
    EXPECT_EQ(checkSomethingAvailable(*hero->gameObject(), *fixture(box)), c.taken);
    box->release();
  }
  // Only boxes and explosives are taken.
  Node* explosive = addCarryable(hero->position() + Vec2{40, 10}, GAMEPLAY_EXPLOSION_TYPE);
  // Lies exactly where the explosive does, so only its kind can be the reason for refusing it.
  Node* plain = addBlock(hero->position() + Vec2{40, 10}, 30, 30);
  DIRECTION.set(heroRecord(), 1);
  EXPECT_TRUE(checkSomethingAvailable(*hero->gameObject(), *fixture(explosive)));
  EXPECT_FALSE(checkSomethingAvailable(*hero->gameObject(), *fixture(plain)));
}

TEST_F(HeroTapsTest, APressPicksUpWhatLiesInReachAndCarriesItInFront) {
  setHeroState(WALKING);
  // 60 lower is past the limit of 30, so the press has to skip this box and try the next one
  // instead of giving up.
  senseBox({40, 60});  // out of reach, first in the list
  Node* box = senseBox({40, 10});
  tap();
  EXPECT_EQ(heroState(), PICKUP) << "and no jump";
  EXPECT_EQ(box->parent(), hero);
  // Now relative to the hero, as he is the parent: 40 ahead of him and 20 higher than his middle.
  EXPECT_EQ(box->position(), (Vec2{40, -20}));
  EXPECT_FALSE(body(box)->enabled());
  // PICKUP lasts until its animation ends; only then does he walk on with the box, at the carrying
  // speed.
  animationEnds(hero);
  EXPECT_EQ(heroState(), HOLDWALKING);
  EXPECT_EQ(heroVelocity().x, PLAYER_HOLDWALK_SPEED);
}

struct BlockCase {
  const char* what;
  ActionState state;
  bool alive;
  bool toggled, grabbed;
};

// The walking case shows that this lever and box do react to a press, and that one press can both
// flip and grab. The other cases differ only in his state and whether he is alive.
TEST_F(HeroTapsTest, AtTheGoalOrDeadAPressFlipsNoLeverAndPicksNothingUp) {
  const BlockCase cases[] = {
      {"walking", WALKING, true, true, true},
      {"at the goal", FINISH, true, false, false},
      {"dead on spikes", SPIKEDIE, false, false, false},
      {"crushed", SMASHDIE, false, false, false},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    list(heroRecord(), CONTACTING_FIXTURES)->clear();
    list(heroRecord(), SENSORED_FIXTURES)->clear();
    setHeroState(c.state);
    ALIVE.set(heroRecord(), c.alive);
    Node* lever = touchSwitch();
    Node* box = senseBox({40, 10});
    tap();
    EXPECT_EQ(leverMoving(lever), c.toggled);
    EXPECT_EQ(box->parent() == hero, c.grabbed);
    box->reparent(scene);
    lever->release();
    box->release();
    steps(1);
  }
}

// Only the first ladder or switch in the contact list gets the press. The test appends them in
// both orders, and the later one stays untouched each time.
TEST_F(HeroTapsTest, TheFirstLadderOrSwitchHeTouchesTakesThePressAndBlocksTheJump) {
  setHeroState(WALKING);
  Node* lever = touchSwitch();
  touchLadder();
  tap();
  EXPECT_TRUE(leverMoving(lever));
  EXPECT_EQ(heroState(), WALKING) << "the ladder is not climbed, and no jump";

  list(heroRecord(), CONTACTING_FIXTURES)->clear();
  Node* ladder = touchLadder(100);  // higher than he is
  Node* second = touchSwitch();
  tap();
  EXPECT_EQ(heroState(), CLIMBUP);
  EXPECT_FALSE(leverMoving(second));
  // With the ladder in his contact list a press in CLIMBUP turns him round; with nothing touched,
  // the same state gives a jump.
  tap();
  EXPECT_EQ(heroState(), CLIMBDOWN) << "a press on the ladder turns the climb";
  tap();
  EXPECT_EQ(heroState(), CLIMBUP);
  (void)ladder;

  list(heroRecord(), CONTACTING_FIXTURES)->clear();
  // Needed because a press in CLIMBUP would give CLIMBDOWN as well, whatever the height of the
  // ladder.
  setHeroState(WALKING);
  touchLadder(-100);  // lower than he is
  tap();
  EXPECT_EQ(heroState(), CLIMBDOWN);
}

TEST_F(HeroTapsTest, AHammerAboveHimHoldsHimStandingOneLevelOrLowerDoesNotStopTheJump) {
  for (double hammerDy : {-50.0, 0.0, 30.0}) {
    SCOPED_TRACE(::testing::Message() << "hammer at dy " << hammerDy);
    list(heroRecord(), SENSORED_FIXTURES)->clear();
    setHeroState(WALKING);
    Node* hammer = addObject(hero->position() + Vec2{60, hammerDy}, 20, 20, GAMEPLAY_HAMMER_TYPE);
    listAppend(heroRecord(), SENSORED_FIXTURES, Value(fixture(hammer)));
    tap();
    // Only a negative offset is above him, so -50 stops him, while 0 and 30 let him jump.
    EXPECT_EQ(heroState(), hammerDy < 0 ? STANDING : JUMP);
    if (hammerDy < 0) {
      release();
      EXPECT_EQ(heroState(), WALKING) << "he walks on once he lets go";
    }
    hammer->release();
    steps(1);
  }
}

TEST_F(HeroTapsTest, APressWhileCarryingThrowsTheThingForwardIntoTheLevel) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "facing right" : "facing left");
    list(heroRecord(), SENSORED_FIXTURES)->clear();
    setHeroState(WALKING);
    DIRECTION.set(heroRecord(), direction);
    // Mirrored with his direction: at -40 while he faces left, the box is again 40 ahead.
    Node* box = senseBox({40.0 * direction, 10});
    tap();
    animationEnds(hero);
    ASSERT_EQ(heroState(), HOLDWALKING);
    // Taken before the throw, as the box's position is in the level's coordinates once it has left
    // him.
    Vec2 heroAt = hero->position();
    LogCapture log;
    tap();
    EXPECT_EQ(heroState(), THROW);
    EXPECT_EQ(box->parent(), scene);
    EXPECT_TRUE(body(box)->enabled());
    // He carried it 40 ahead and lets it go 50 ahead, at the same height of 20 above his middle.
    EXPECT_NEAR(box->position().x, heroAt.x + 50.0 * direction, 1e-9);
    EXPECT_NEAR(box->position().y, heroAt.y - 20, 1e-9);
    EXPECT_TRUE(log.contains("I have child node 1"));
    EXPECT_TRUE(log.contains("I'd like to throw something"));
    // Nothing more to throw.
    setHeroState(HOLDWALKING);
    // With nothing carried the press must not start a throw, or he would go into THROW with empty
    // hands.
    tap();
    EXPECT_EQ(heroState(), HOLDWALKING);
    box->release();
    steps(1);
  }
}

TEST_F(HeroTapsTest, TurningWhileCarryingMovesTheThingToHisNewFront) {
  setHeroState(WALKING);
  Node* box = senseBox({40, 10});
  tap();
  ASSERT_EQ(box->position(), (Vec2{40, -20}));
  heroPawn().flipWalkingDirection(*heroComp);
  // Only the side changes; the box keeps its height.
  EXPECT_EQ(box->position(), (Vec2{-40, -20}));
  GameObject& go = *hero->gameObject();
  // The sensors have to turn with him, or he would go on feeling for things behind his back.
  EXPECT_EQ(findFixtureByTag(go, PLAYER_SENSOR_TYPE)->centre(), (Vec2{-SENSOR_OFFSET_X, 0}));
  EXPECT_EQ(findFixtureByTag(go, PLAYER_CRAWLHELPERSENSOR_TYPE)->centre(),
            (Vec2{-CRAWLHELPER_OFFSET_X, CRAWLHELPER_OFFSET_Y}));
}

TEST_F(HeroTapsTest, TheEntryPointsDoNothingForAnythingButAStartedHero) {
  Node* other = addBlock({500, 0}, 20, 20);
  // The cast gives both entries the same type, which the list in a range-based for needs; a bare
  // nullptr would not compile here.
  for (GameObject* go : {other->gameObject(), static_cast<GameObject*>(nullptr)}) {
    playerControllerTapDown(go);
    playerControllerTapUp(go);
    EXPECT_FALSE(playerControllerIsHolding(go));
  }
  // A hero not started yet: nothing changes, his button included.
  Node* unstarted = createPlayer(*scene, 300, -3000, 1);
  EXPECT_FALSE(playerControllerIsHolding(unstarted->gameObject())) << "false before any press";
  playerControllerTapDown(unstarted->gameObject());
  EXPECT_FALSE(playerControllerIsHolding(unstarted->gameObject()));
  // INVALID is the state before a start, so neither press nor release may bring him to life.
  EXPECT_EQ(pawnGetCurrentAction(*unstarted->gameObject()), INVALID);
  playerControllerTapUp(unstarted->gameObject());
  EXPECT_EQ(pawnGetCurrentAction(*unstarted->gameObject()), INVALID);
}

TEST_F(HeroTapsTest, OnlyTheHerosBodyIsARealPlayerFixture) {
  GameObject& go = *hero->gameObject();
  EXPECT_TRUE(isRealPlayerFixture(*findFixtureByTag(go, 0)));
  // These belong to the hero too, so being part of his object is not enough to count as his body.
  for (int tag : {PLAYER_SENSOR_TYPE, PLAYER_CRAWLSENSOR_TYPE, PLAYER_CRAWLHELPERSENSOR_TYPE}) {
    SCOPED_TRACE(tag);
    EXPECT_FALSE(isRealPlayerFixture(*findFixtureByTag(go, tag)));
  }
  // Carries the player's tag on a plain block, which shows that the tag alone does not make a
  // fixture his.
  Node* other = addBlock({500, 0}, 20, 20, PLAYER_COLLISION_TYPE);
  EXPECT_FALSE(isRealPlayerFixture(*fixture(other)));
  // An actor with a pawn of its own, yet not the hero, so its body is refused as well.
  Node* apple = makeRedApple({800, 0});
  EXPECT_FALSE(isRealPlayerFixture(*fixture(apple)));
}

}  // namespace
}  // namespace quop::legacy_actor::testing
