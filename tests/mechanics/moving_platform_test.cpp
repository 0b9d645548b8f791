// The moving platform: the hero carried to the end of its path once a sender starts it; its
// shuttle between its ends with the velocity it gives its body, its starting phase, a path
// or speed of nothing; pawns carried by displacement with the velocities of the platforms
// above; the long ride's achievement on the shared stopwatch; older levels' plain phase.
#include "mechanics/moving_platform.h"

#include "core/user_data_desc.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

// Builds platforms in a small scene, runs the world in fixed steps and reads back the node's
// position, the body's velocity and the component's record. Most tests start a platform by calling
// onStart themselves; a direction below zero in the record marks the way back. Contacts are mostly
// made by calling the fixture's contact callbacks, so a rider can be listed while it is far away
// and nothing but the platform explains a sideways move. Expected places follow from speed times
// steps over 60, and addPlatform leaves the speed at 100 unless a test sets another.
class MovingPlatformTest : public TriggerTest {
 protected:
  // The path alone: with the world stepping, a platform's body also travels a step at the
  // velocity it was given, from where its path put it.
  static void pathOnly() { physicsWorld().setEnabled(false); }
  UserComponent* platform(Node* n) { return comp(n, MOVING_PLATFORM_TYPE); }
  Table& rec(Node* n) { return record(n, MOVING_PLATFORM_TYPE); }
  static Vec2 vec(const Table& r, const char* key) { return actor::readVec(r, key); }
  static void expectNear(Vec2 got, Vec2 want, double tolerance = 1e-6) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
  }
  // A pawn far from everything, falling straight down: only a platform moves it sideways.
  Node* fallingHero(Vec2 at) {
    // The hero's onStart is called here because he may be added after the scene's own onStart
    // visit has already run.
    hero = create_player(scene, at.x, at.y, 1, false);
    comp(hero, GAMEPLAY_PLAYER_TYPE)->call("onStart");
    return hero;
  }
  // The first fixture that is not a sensor, or null when there is none. touch and leave
  // dereference the result, so the node they are given needs a solid fixture.
  static Fixture* bodyFixtureOf(Node* n) {
    for (const auto& c : n->gameObject()->components())
      if (auto* f = dynamic_cast<Fixture*>(c.get()); f && !f->isSensor()) return f;
    return nullptr;
  }
  // Calls the platform's handler directly, with its own fixture first as in a real contact. The
  // two need not overlap, but the handler has to be in place, so the platform is started
  // beforehand.
  static void touch(Node* platformNode, Node* other) {
    Fixture* own = fixture(platformNode);
    own->beginContact()(*own, *bodyFixtureOf(other), {}, 0);
  }
  static void leave(Node* platformNode, Node* other) {
    Fixture* own = fixture(platformNode);
    own->endContact()(*own, *bodyFixtureOf(other), {}, 0);
  }
};

TEST_F(MovingPlatformTest, StartedByASenderItCarriesTheHeroToTheEndOfItsPath) {
  addGround(0, 450, 550);
  Node* p = addPlatform({600, 560}, {600, 0}, 300);
  rec(p).set("needTrigger", true);
  rec(p).set("speed", 200);
  // The wall is a child of the platform, placed relative to it, so it travels along and keeps the
  // hero from walking off while he is carried.
  addBox({140, -40}, 20, 60, BodyType::Static, p);  // a wall at its far end
  ASSERT_NE(playFromFile(), nullptr);
  // The level now playing was read back from a file, so its platform is looked up again instead of
  // using the node that was built above.
  p = nodesWith(MOVING_PLATFORM_TYPE)[0];
  startPlay({200, 514});
  // He walks onto it and stands against its wall.
  ASSERT_GE(stepsUntil([&] { return heroState() == "stop"; }, 300), 0);
  steps(10);
  EXPECT_NEAR(p->position().x, 600, 1e-9) << "waiting for its sender";
  // His place relative to the platform, taken before the start. Comparing it again at the far end
  // shows that he was carried and did not slide.
  Vec2 onIt = hero->position() - p->position();
  platform(p)->call("onTriggerOn");
  // The turn is what tells that the end was reached: 600 units at 200 a second take 3 seconds,
  // about 180 steps, well inside the limit of 400.
  ASSERT_GE(stepsUntil([&] { return rec(p).getNumber("direction") < 0; }, 400), 0);
  // (its body has gone on by the step's travel at its new velocity)
  EXPECT_NEAR(p->position().x, 1200, 4) << "at the end of its path";
  expectNear(hero->position() - p->position(), onIt, 8);
  EXPECT_NEAR(hero->position().y, 514, 3) << "standing on it all the way";
}

TEST_F(MovingPlatformTest, ItShuttlesBetweenItsEndsAndGivesItsBodyItsVelocity) {
  pathOnly();
  // The expected values follow from the length of the path. For the diagonal, {60, 80} is 100
  // long; 15 steps at 200 a second cover 50, half of it, hence {30, 40}, and the velocity is 200
  // times the direction {0.6, 0.8}, hence {120, 160}.
  struct Case {
    const char* what;
    Vec2 offset;
    // The phase is in seconds on the platform's clock. With a trip of 1 second, a phase of 2.5 has
    // run back only to about 1.5 after 60 steps, still past the end; -0.5 has come up to -0.25
    // after 15 steps, still before the start. The position is clamped in both, while the velocity
    // already has its direction.
    double speed, phase;
    int stepsTaken;
    Vec2 at, velocity;  // after those steps, from (0, 0)
  } cases[] = {
      {"on its way", {100, 0}, 100, 0, 30, {50, 0}, {100, 0}},
      {"diagonal, twice as fast", {60, 80}, 200, 0, 15, {30, 40}, {120, 160}},
      {"starting phase beyond the trip: held at the far end, going back",
       {100, 0},
       100,
       2.5,
       60,
       {100, 0},
       {-100, 0}},
      {"negative phase: held at the start, going out", {100, 0}, 100, -0.5, 15, {0, 0}, {100, 0}},
      {"no path", {0, 0}, 100, 0, 30, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* p = addPlatform({0, 0}, c.offset);
    rec(p).set("speed", c.speed);
    // The phase is set inside the typed number that the record holds, which keeps the description
    // around it; storing a plain number would replace it.
    rec(p).get("elapsedTime").asInstanceOf<UserDataDesc>()->set(Value(c.phase));
    // These steps run before onStart, so a clock that was already going would spoil both the
    // position here and the one expected later.
    steps(10);
    expectNear(p->position(), {0, 0});
    EXPECT_FALSE(rec(p).getBool("started")) << "nothing moves before the start";
    platform(p)->call("onStart");
    steps(c.stepsTaken);
    expectNear(p->position(), c.at);
    expectNear(body(p)->linearVelocity(), c.velocity, 1e-3);
    expectNear(vec(rec(p), "velocity_world"), c.velocity);
    // The platform is removed and a step taken before the next case puts another in the same
    // place.
    p->release();
    steps(1);
  }
}

TEST_F(MovingPlatformTest, TheStepThatReachesAnEndAlreadyGoesBack) {
  pathOnly();
  Node* p = addPlatform({0, 0}, {100, 0});
  platform(p)->call("onStart");
  int reached = stepsUntil([&] { return rec(p).getNumber("direction") < 0; }, 100);
  // 100 units at 100 a second take 60 steps. One step of slack allows for the rounding of the
  // summed step times.
  EXPECT_NEAR(reached, 60, 1);
  expectNear(p->position(), {100, 0});
  expectNear(body(p)->linearVelocity(), {-100, 0}, 1e-3);
  // Just after the turn the clock can still lie slightly beyond the trip, where the position stays
  // clamped, so one step might show no movement.
  steps(2);
  EXPECT_LT(p->position().x, 100) << "the clock runs back from its overshoot";
  reached = stepsUntil([&] { return rec(p).getNumber("direction") > 0; }, 100);
  EXPECT_NEAR(reached, 60, 2);
  expectNear(p->position(), {0, 0});
}

TEST_F(MovingPlatformTest, ANeedyPlatformMovesOnlyWhileTriggeredAndStopsAtOnce) {
  pathOnly();
  Node* p = addPlatform({0, 0}, {100, 0});
  rec(p).set("needTrigger", true);
  platform(p)->call("onStart");
  steps(20);
  expectNear(p->position(), {0, 0});
  platform(p)->call("onTriggerOn");
  steps(20);
  double at = p->position().x;
  EXPECT_NEAR(at, 100.0 * 20 / 60, 1e-6);
  platform(p)->call("onTriggerOff");
  // Checked without a step in between: onTriggerOff itself has to clear the velocity, or the
  // physics would carry the body on.
  expectNear(body(p)->linearVelocity(), {0, 0});
  steps(20);
  EXPECT_DOUBLE_EQ(p->position().x, at) << "it keeps its place and its clock";
  platform(p)->call("onTriggerOn");
  steps(1);
  // 21 steps of travel, 35 units, although 41 have passed since the first trigger: the 20 idle
  // steps did not advance the clock.
  EXPECT_NEAR(p->position().x, 100.0 * 21 / 60, 1e-6);

  // A platform stored triggered moves from the start.
  Node* stored = addPlatform({0, 200}, {100, 0});
  rec(stored).set("needTrigger", true);
  rec(stored).set("triggered", true);
  platform(stored)->call("onStart");
  // 6 steps at 100 a second make 10 units, with no call of onTriggerOn.
  steps(6);
  EXPECT_NEAR(stored->position().x, 10, 1e-6);
}

TEST_F(MovingPlatformTest, WithoutSpeedNothingMovesAndTheBodyKeepsItsVelocity) {
  Node* p = addPlatform({0, 0}, {100, 0});
  rec(p).set("speed", 0);
  platform(p)->call("onStart");
  // Set after onStart, so that an update writing any velocity of its own, even zero, would show.
  // The world is left stepping in this test.
  body(p)->setLinearVelocity({5, 0});
  steps(1);
  EXPECT_NEAR(body(p)->linearVelocity().x, 5, 1e-6);
  EXPECT_GT(paramNumber(rec(p), "elapsedTime"), 0) << "the clock runs all the same";
  fallingHero({0, -300});
  // The hero is on the platform's list from here on, so his unchanged x comes from the missing
  // speed and not from a missed contact.
  touch(p, hero);
  double x = hero->position().x;
  steps(1);
  EXPECT_DOUBLE_EQ(hero->position().x, x) << "nothing carried";
}

TEST_F(MovingPlatformTest, PawnsRideWithTheVelocitiesOfEveryPlatformAbove) {
  Node* parent = addPlatform({0, 0}, {600, 0});  // 100 a second
  Node* child = addPlatform({0, -100}, {0, 0}, 100, parent);
  // The velocities add up down the chain: the child has 100 + 0 = 100, and the grandchild 100 + 0
  // - 100 = 0, so it stands still in the world while moving against its parent.
  Node* grandchild = addPlatform({0, -100}, {-300, 0}, 100, child);  // -100 a second
  rec(grandchild).set("speed", 100);
  // Starts the three platforms together. The hero is added afterwards and started by fallingHero.
  visit(*scene, "onStart");
  fallingHero({2000, -500});
  Node* box = addBox({3000, -500}, 10, 10, BodyType::Dynamic);
  touch(child, hero);
  touch(child, box);
  steps(2);
  expectNear(vec(rec(child), "velocity_world"), {100, 0});
  expectNear(vec(rec(grandchild), "velocity_world"), {0, 0}, 1e-9);
  double heroX = hero->position().x, boxX = box->position().x;
  steps(1);
  // One step at 100 a second is about 1.67 units. The child's own path is empty, so this motion
  // can only come from the platform above it.
  EXPECT_NEAR(hero->position().x - heroX, 100 * FIXED_UPDATE_INTERVAL, 1e-6)
      << "a path of nothing carried with its parent's velocity";
  EXPECT_DOUBLE_EQ(box->position().x, boxX) << "not a pawn: listed, never moved";
  leave(child, hero);
  heroX = hero->position().x;
  steps(1);
  EXPECT_DOUBLE_EQ(hero->position().x, heroX) << "gone from the list: no motion kept";
  // A sensor never counts.
  fixture(box)->setSensor(true);
  Fixture* own = fixture(child);
  // The handler is called directly because touch looks for a solid fixture, and the box has none
  // now that its fixture is a sensor.
  own->beginContact()(*own, *fixture(box), {}, 0);
  // The hero has left, so the one entry is the box from its earlier contact; the sensor added
  // nothing.
  EXPECT_EQ(rec(child).getTable("contacts")->length(), 1u);
}

TEST_F(MovingPlatformTest, ARideOfMoreThanFifteenSecondsEarnsTheAchievement) {
  // Puts a recording slot in place of the real port, so that the grant is seen as a call with its
  // arguments.
  arbiter_records::port().updateAchievementAndSave = calls.slot("updateAchievementAndSave");
  struct Case {
    double seconds;
    size_t granted;
  } cases[] = {{14.5, 0}, {15.5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    calls.clear();
    Node* p = addPlatform({0, 0}, {100, 0});
    platform(p)->call("onStart");
    // A static box with the player's component counts as the rider, and it stays where it is for
    // the whole ride.
    Node* rider = addBox({500, 500}, 10, 10, BodyType::Static);
    addUserComponent(*rider->gameObject(), GAMEPLAY_PLAYER_TYPE);
    touch(p, rider);
    // 14.5 seconds are 870 steps and 15.5 are 930, on either side of the 900 that make 15 seconds.
    steps(static_cast<int>(c.seconds * 60));
    leave(p, rider);
    auto granted = calls.callsOf("updateAchievementAndSave");
    ASSERT_EQ(granted.size(), c.granted);
    if (c.granted) {
      EXPECT_EQ(granted[0].args[0], Value("ingame_1011"));
      EXPECT_EQ(granted[0].args[1], Value(100));
    }
    p->release();
    rider->release();
    steps(1);
  }
}

TEST_F(MovingPlatformTest, AnOlderLevelsPlainPhaseBecomesATypedNumber) {
  pathOnly();
  Node* p = addPlatform({0, 0}, {100, 0});
  // Overwrites the typed number with a plain one, the form an older level has, before the level
  // goes through the file.
  rec(p).set("elapsedTime", 0.5);
  ASSERT_NE(playFromFile(), nullptr);
  p = nodesWith(MOVING_PLATFORM_TYPE)[0];
  platform(p)->call("onStart");
  auto phase = rec(p).get("elapsedTime").asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(phase);
  EXPECT_EQ(phase->get(), Value(0.5));
  EXPECT_DOUBLE_EQ(phase->getStep(), 0.01);
  steps(1);
  // The phase of 0.5 seconds puts it at 50, and the first step adds 100 / 60, so it ends near
  // 51.67.
  EXPECT_NEAR(p->position().x, 50 + 100.0 / 60, 1e-6) << "moving from its phase";
}

TEST_F(MovingPlatformTest, LockedAndUnlockedArtSkipsWhatMakesBoxes) {
  Node* p = addPlatform({0, 0}, {100, 0});
  p->gameObject()->add<Sprite>();
  p->gameObject()->add<BitmapSource>()->load("data/gfx/hammer_1_unlocked.yaml");
  Node* plain = addObject({0, -50}, "data/gfx/hammer_2_unlocked.yaml", 20, p);
  Node* maker = addObject({0, -50}, "data/gfx/hammer_2_unlocked.yaml", 20, p);
  addUserComponent(*maker->gameObject(), GAMEPLAY_BOXMAKER_TYPE);
  // Hangs below the box maker, so it shows whether the walk skips the maker's whole branch or just
  // the maker itself.
  Node* belowMaker = addObject({0, -50}, "data/gfx/hammer_1_unlocked.yaml", 20, maker);
  auto art = [](Node* n) { return n->gameObject()->get<BitmapSource>()->descFilename(); };
  callByName("MovingPlatform.changeToLockedAnimation", {Value(p)});
  EXPECT_EQ(art(p), "data/gfx/hammer_1_locked.yaml");
  EXPECT_EQ(art(plain), "data/gfx/hammer_2_locked.yaml");
  EXPECT_EQ(art(maker), "data/gfx/hammer_2_unlocked.yaml");
  EXPECT_EQ(art(belowMaker), "data/gfx/hammer_1_unlocked.yaml");
  // The way back is called as a C++ function, while the way to the locked art went through the
  // function's registered name.
  changeToUnlockedAnimation(*p);
  EXPECT_EQ(art(plain), "data/gfx/hammer_2_unlocked.yaml");
}

}  // namespace
}  // namespace quop::testing
