// The hero's controller: the front sensor and hammers, the ledge test, items celebrated after
// landing, landing rules in the air, the blocked walk, hanging on moving and turning ledges,
// and the ends of ladders.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/base/time.h"
#include "tests/actor/hero_world.h"

namespace quop::actor::testing {
namespace {

// Feeds contacts to the hero's fixtures by hand: most tests call the begin, presolve and end
// callbacks directly, so that the test and not the physics decides which contact comes, with which
// normal and how often. The answer is read from the pawn's state and animation, from the
// component's record, or from the controller's own record. The hanging, landing and ladder tests
// run world steps instead, since the controller acts there in its updates. Tests with several
// cases build a new hero for each and empty the scene between them with restart(). body() and
// front() need a hero made beforehand.
class HeroControllerTest : public HeroTest {
 protected:
  // Empties the level between two cases. The records are cleared last, so that nothing the
  // releases or the step leave in them counts for the next case.
  void restart() {
    clearCallbacks(*scene);
    // Runs from the last child down, so the indexes still to come hold even if a release takes its
    // child out at once. The test comes before the decrement, so an empty scene ends the loop
    // without wrapping the unsigned index.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
    clearRecords();
  }
  Fixture& body() const { return *hero->gameObject()->get<Fixture>(); }
  Fixture& front() const { return *findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE); }
};

// The count goes 0, 1, 2, 1, 0 and the picture follows whether it is above zero. The contacts
// carry no points, because the front sensor lists what it touches without needing a position.
TEST_F(HeroControllerTest, HammersInFrontMakeTheWalkSneakyUntilTheLastHasGone) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  Node* h1 = addBlock({360, 250}, 10, 10);
  Node* h2 = addBlock({380, 250}, 10, 10);
  for (Node* n : {h1, h2}) addUserComponent(*n->gameObject(), GAMEPLAY_HAMMER_TYPE);
  auto begin = [&](Node* n) { front().beginContact()(front(), *fixture(n), {}, 0); };
  auto end = [&](Node* n) { front().endContact()(front(), *fixture(n), {}, 0); };
  begin(h1);
  EXPECT_EQ(anim(), ANIM_WALK_SNEAKY);
  begin(h2);
  EXPECT_EQ(record().getNumber("hammerSensored"), 2);
  // One of two hammers leaves. A plain flag in place of the count would be cleared here and end
  // the sneaky walk too early.
  end(h1);
  EXPECT_EQ(anim(), ANIM_WALK_SNEAKY);
  end(h2);
  EXPECT_EQ(anim(), ANIM_WALK);
  EXPECT_EQ(record().getNumber("hammerSensored"), 0);
  EXPECT_EQ(record().getTable("sensoredFixtures")->length(), 0u);
  // Another state: counted, the picture left alone; the walk then starts sneaky.
  pawn().gotoState(state(AIR));
  int before = anim();
  begin(h1);
  EXPECT_EQ(anim(), before);
  EXPECT_EQ(record().getNumber("hammerSensored"), 1);
  // Entering the walk picks its animation from the count, still 1 from the contact made in the
  // air; no new contact has to begin.
  pawn().gotoState(state(WALK));
  EXPECT_EQ(anim(), ANIM_WALK_SNEAKY);
}

// The tag alone keeps the blast out, on both ways in: the front sensor's list, and the body's two
// lists, one in the controller's own record and one kept by the pawn.
TEST_F(HeroControllerTest, AnExplosionsBlastIsNeverListed) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  Node* blast = addBlock({360, 300}, 10, 10);
  fixture(blast)->setTag(EXPLOSION_SENSOR_TYPE);
  front().beginContact()(front(), *fixture(blast), {}, 0);
  EXPECT_EQ(record().getTable("sensoredFixtures")->length(), 0u);
  ContactPoint p{{340, 300}, {1, 0}};
  body().beginContact()(body(), *fixture(blast), ContactPoints(&p, 1), -1);
  EXPECT_FALSE(controller().ownRecord()->getTable("fixtures")->has(Value(fixture(blast))));
  EXPECT_EQ(pawn().getContactingFixtures()->length(), 0u);
}

// Pin and reference points are relative to the ledge's centre. Facing right, the near corner (500,
// 250) less (600, 300) gives the pin (-100, -50), and the other top corner gives the reference
// (100, -50); facing left swaps them. The contact normal points from the hero to the ledge, so it
// must be close to level and agree with his facing.
TEST_F(HeroControllerTest, TheLedgeTest) {
  struct Case {
    const char* what;
    int facing;
    int collisionId;
    bool circle;
    Vec2 normal;
    Vec2 heroAt;  // where his origin is, the ledge's box 200 x 100 centred at (600, 300)
    bool grab;
    Vec2 pin, ref;
  } cases[] = {
      // His top-right corner (origin + (40, -35)) at the ledge's top-left corner (500, 250).
      {"facing right at the near corner",
       1,
       0,
       false,
       {1, 0},
       {460, 285},
       true,
       {-100, -50},
       {100, -50}},
      {"facing left at the near corner",
       -1,
       0,
       false,
       {-1, 0},
       {740, 285},
       true,
       {100, -50},
       {-100, -50}},
      {"a box with a collision id", 1, 3, false, {1, 0}, {460, 285}, false, {}, {}},
      {"a circle", 1, 0, true, {1, 0}, {460, 285}, false, {}, {}},
      {"45 degrees from horizontal", 1, 0, false, {0.7071, 0.7071}, {460, 285}, false, {}, {}},
      {"running the other way", -1, 0, false, {1, 0}, {460, 285}, false, {}, {}},
      {"his corner 12 below the ledge's", 1, 0, false, {1, 0}, {460, 297}, false, {}, {}},
  };
  for (const Case& c : cases) {
    makeHero(c.heroAt, c.facing);
    Node* ledge = addBlock({600, 300}, 200, 100, BodyType::Static, c.collisionId);
    if (c.circle) fixture(ledge)->setCircle(50);
    // The point lies on the side he comes from, 2 below the ledge's top edge at 250.
    ContactPoint at{{c.facing > 0 ? 500.0 : 700.0, 252}, c.normal};
    auto grab = controller().checkGrabAvailability(body(), *fixture(ledge), at);
    EXPECT_EQ(grab.has_value(), c.grab) << c.what;
    // Looks into the result only if there is one, so a grab wrongly refused is reported above
    // instead of reading an empty optional.
    if (grab && c.grab) {
      EXPECT_EQ(grab->pinPoint, c.pin) << c.what;
      EXPECT_EQ(grab->refPoint, c.ref) << c.what;
    }
    restart();
  }
}

// Touched items go on a stack and wait there until he walks. The key is pushed first and the chest
// second, so the chest is taken off first and the key follows after the next walking update.
TEST_F(HeroControllerTest, ItemsTouchedInTheAirAreCelebratedAfterLandingTheLastFirst) {
  addGround(0, 3000, 550);
  makeHero({300, 500});
  ASSERT_GT(stepsUntil("walk", 60), 0);
  tap();
  steps(5);
  ASSERT_EQ(heroState(), "air");
  // Both items lie far from his path, so the only contacts with them are the two handed in below.
  Node* key = addBlock({0, 0}, 10, 10, BodyType::Static, ITEM_COLLISION_KEY);
  Node* chest = addBlock({0, 100}, 10, 10, BodyType::Static, ITEM_COLLISION_TRCHEST);
  for (Node* item : {key, chest}) body().beginContact()(body(), *fixture(item), {}, 0);
  EXPECT_EQ(heroState(), "air");
  ASSERT_GT(stepsUntil("walk", 90), 0);
  steps(1);
  EXPECT_EQ(heroState(), "gotchest") << "one update of walking, then the last touched";
  EXPECT_EQ(anim(), ANIM_GOT_CHEST);
  Vec2 where = at();
  steps(10);
  EXPECT_EQ(at(), where) << "standing still for the celebration";
  animationEnds();
  EXPECT_EQ(heroState(), "walk");
  steps(1);
  EXPECT_EQ(heroState(), "gotkey");
  animationEnds();
  // Five more updates of walking show that the stack is empty and neither item is celebrated
  // twice.
  steps(5);
  EXPECT_EQ(heroState(), "walk");
}

TEST_F(HeroControllerTest, AKeyTouchedWhileClimbingHangingOrStoppedIsNotCelebrated) {
  for (ActorState s : {CLIMBUP, HANG, STOP}) {
    makeHero({300, 300});
    if (s == HANG) {
      // The table has no row from the walk to the hang, so this state needs its own way in; the
      // other two are entered from the walk.
      hangFrom(hero);
    } else {
      pawn().gotoState(state(WALK));
      pawn().gotoState(state(s), Value(pawn().getVelocity()));
    }
    Node* key = addBlock({0, 0}, 10, 10, BodyType::Static, ITEM_COLLISION_KEY);
    body().beginContact()(body(), *fixture(key), {}, 0);
    // Looks at the stack and not at the state, so a key merely put off until the next walk would
    // be caught as well.
    EXPECT_EQ(controller().ownRecord()->getTable("todoTaskStack")->length(), 0u) << stateName(s);
    restart();
  }
}

// Y grows downwards, so a negative speed is a rise. In the air the jump's own ground must not land
// him at once, or no jump would leave the floor; passive air has no such test, and even -300
// lands.
TEST_F(HeroControllerTest, TheGroundJustLeftLandsInPassiveAirOnly) {
  makeHero({300, 300});
  Node* ground = addBlock({300, 400}, 400, 20);
  ContactPoint under{{300, 335}, {0, 1}};
  pawn().gotoState(state(WALK));
  pawn().gotoState(state(AIR));
  ASSERT_LT(pawn().velocity().y, 0);
  body().preSolve()(body(), *fixture(ground), ContactPoints(&under, 1), 0.5);
  EXPECT_EQ(heroState(), "air") << "rising from it";
  pawn().setVelocity(0, 10);
  body().preSolve()(body(), *fixture(ground), ContactPoints(&under, 1), 0.5);
  EXPECT_EQ(heroState(), "walk") << "falling onto it";
  pawn().gotoState(state(PASSIVEAIR));
  pawn().setVelocity(0, -300);
  body().preSolve()(body(), *fixture(ground), ContactPoints(&under, 1), 0.5);
  EXPECT_EQ(heroState(), "walk") << "whatever the speed";
}

TEST_F(HeroControllerTest, StoppedHeTouchesNothingAndFalls) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  pawn().gotoState(state(STOP), Value(pawn().getVelocity()));
  steps(1);
  EXPECT_EQ(heroState(), "passiveair");
  // The fixture that stopped him ending its contact lets him walk.
  makeHero({600, 300});
  Node* wall = addBlock({700, 300}, 10, 10);
  pawn().gotoState(state(WALK));
  // Written by hand in place of a blocked walk; the end of a contact is compared with this entry.
  controller().ownRecord()->set("stopFixture", Value(fixture(wall)));
  pawn().gotoState(state(STOP), Value(pawn().getVelocity()));
  body().endContact()(body(), *fixture(wall), {}, 0);
  EXPECT_EQ(heroState(), "walk");
}

// The blocked walk counts presolves exactly: the first of a fixture only marks its distance,
// ten unmoved ones after it stop him, and a moved one starts the count again.
TEST_F(HeroControllerTest, TenUnmovedPresolvesAfterTheMarkStopHim) {
  makeHero({300, 300});
  pawn().gotoState(state(WALK));
  Node* wall = addBlock({400, 300}, 20, 200);
  ContactPoint at{{340, 300}, {1, 0}};
  body().beginContact()(body(), *fixture(wall), ContactPoints(&at, 1), -0.1);
  auto presolve = [&](double x) {
    at.position.x = x;
    body().preSolve()(body(), *fixture(wall), ContactPoints(&at, 1), -0.1);
  };
  presolve(340);  // the mark
  for (int i = 1; i <= 9; ++i) {
    presolve(340);
    ASSERT_EQ(heroState(), "walk") << "after " << i << " unmoved";
  }
  // The moved presolve is itself the new mark. Nine unmoved ones follow it, and 339.05, only 0.05
  // away from 339, makes the tenth.
  presolve(339);  // moved by 1: the count starts again
  for (int i = 1; i <= 9; ++i) {
    presolve(339);
    ASSERT_EQ(heroState(), "walk") << "after " << i << " unmoved since the move";
  }
  presolve(339.05);  // less than 0.1 counts as unmoved: the tenth
  EXPECT_EQ(heroState(), "stop");
  EXPECT_EQ(controller().ownRecord()->get("stopFixture"), Value(fixture(wall)));
}

// His origin hangs 17.5 under the pinned corner. The pin (-100, -20) on a ledge at (400, 300) is
// the corner (300, 280), which puts him at (300, 297.5); with the ledge at (450, 250) the corner
// is (350, 230) and he is at (350, 247.5).
TEST_F(HeroControllerTest, HangingFollowsAMovingLedgeAndLetsGoWhenItTilts) {
  makeHero({300, 300});
  // A ledge he passes through, so that only the hang places him.
  Node* ledge = addBlock({400, 300}, 200, 40, BodyType::Kinematic);
  fixture(ledge)->setSensor(true);
  hangFrom(ledge, {-100, -20}, {100, -20});
  steps(1);
  EXPECT_EQ(at(), (Vec2{300, 280 + 17.5}));
  ledge->setPosition({450, 250});
  steps(1);
  EXPECT_EQ(at(), (Vec2{350, 230 + 17.5})) << "carried with the corner";
  const double pi = std::numbers::pi;
  ledge->transform()->setRotation(40 * pi / 180);
  steps(1);
  EXPECT_EQ(heroState(), "hang") << "still level enough at 40 degrees";
  // The rotation is in radians, hence the conversion. The limit lies between 40 and 42 degrees.
  ledge->transform()->setRotation(42 * pi / 180);
  steps(1);
  EXPECT_EQ(heroState(), "passiveair");
}

// No tap, tilt or contact end is given, so the update of the hang has to notice the loss by
// itself.
TEST_F(HeroControllerTest, AGrabbedObjectThatGoesDropsHim) {
  makeHero({300, 300});
  Node* ledge = addBlock({400, 300}, 200, 40);
  hangFrom(ledge);
  ledge->release();
  steps(2);
  EXPECT_EQ(heroState(), "passiveair");
}

// Thirty steps make the half second, and the rise goes from 297.5 to 262.5. It is summed from
// small parts, hence the tolerance.
TEST_F(HeroControllerTest, AFlipOfHalfASecondRaisesHimBy35) {
  makeHero({300, 300});
  Node* ledge = addBlock({400, 300}, 200, 40);
  fixture(ledge)->setSensor(true);
  hangFrom(ledge, {-100, -20}, {100, -20});
  steps(1);
  tap();
  steps(30);
  EXPECT_NEAR(at().y, 280 + 17.5 - 35, 1e-6);
  animationEnds();
  EXPECT_EQ(heroState(), "walk");
  tap();
  EXPECT_EQ(heroState(), "air") << "a press during the flip did not start another";
}

// The ladder spans 250 to 350 and his soles are 35 under his origin. From 300 he climbs up until
// his origin is above 215, but down only until it is below 315.
TEST_F(HeroControllerTest, ClimbingPastALaddersEndLeavesItWithoutVerticalSpeed) {
  struct Case {
    ActorState climb;
    double startY;
  } cases[] = {{CLIMBUP, 300}, {CLIMBDOWN, 300}};
  for (const Case& c : cases) {
    makeHero({300, c.startY});
    Node* ladder = addBlock({300, 300}, 40, 100, BodyType::Static, LADDER_COLLISION_TYPE);
    fixture(ladder)->setSensor(true);
    pawn().gotoState(state(WALK));
    // The climb is given the ladder's object as its argument.
    pawn().gotoState(state(c.climb), Value(ladder->gameObject()));
    int left = stepsUntil("passiveair", 200);
    ASSERT_GT(left, 0) << stateName(c.climb);
    double soles = at().y + 35;
    if (c.climb == CLIMBUP)
      EXPECT_LT(soles, 250) << "soles above the ladder's top";
    else
      EXPECT_GT(soles, 350) << "soles below the ladder's bottom";
    // Read straight after the change of state; climbing speed carried over would throw him on past
    // the end.
    EXPECT_EQ(pawn().velocity().y, 0) << stateName(c.climb);
    restart();
  }
}

}  // namespace
}  // namespace quop::actor::testing
