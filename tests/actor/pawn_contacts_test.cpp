// The pawn's contacts: the touching list, the filter, the crushing test at its thresholds,
// flipper walls and spikes, in a real physics world where the play matters.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "tests/actor/actor_world.h"
#include "tests/actor/test_actor.h"

namespace quop::actor::testing {
namespace {

// Checks how a pawn answers contacts, either by calling its begin and pre-solve methods with
// hand-made contact points or by stepping the world until contacts arise. Begun contacts are
// listed even when the filter passes them over, while the others may push the pawn out, turn it,
// crush it or kill it. Normals point from the pawn to the other thing and y grows downwards, so
// {0, 1} means a floor and {0, -1} a ceiling. A negative separation is the depth of an overlap.
class PawnContactsTest : public ActorWorldTest {
 protected:
  static ContactPoint point(Vec2 normal) { return {{0, 0}, normal}; }
};

TEST_F(PawnContactsTest, TheTouchingListKeepsTheOrderOfBeginningsAndForgetsTheFirstEnded) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  Node* f1 = addBlock({0, 500}, 10, 10);
  Node* f2 = addBlock({0, 600}, 10, 10);
  ContactPoint p = point({0, 1});
  // f1 begins twice, so the list has to keep duplicates, one entry for each beginning. The
  // positive separation means no overlap, hence no push out.
  for (Node* n : {f1, f2, f1})
    a.pawn->beginContact(*a.fixture, *fixture(n), ContactPoints(&p, 1), 1);
  auto list = [&] {
    std::vector<Fixture*> out;
    for (const Value& v : a.pawn->getContactingFixtures()->listValues())
      out.push_back(v.asComponentOf<Fixture>());
    return out;
  };
  EXPECT_EQ(list(), (std::vector<Fixture*>{fixture(f1), fixture(f2), fixture(f1)}));
  // One end removes one entry, the earliest f1, so {f1, f2, f1} becomes {f2, f1}. The pawn is in
  // WALK, so the end shows up in the controller's walkEnds.
  actorEndContact(*a.comp, *a.fixture, *fixture(f1), {}, 0);
  EXPECT_EQ(list(), (std::vector<Fixture*>{fixture(f2), fixture(f1)}));
  EXPECT_EQ(a.controller->walkEnds, std::vector<Fixture*>{fixture(f1)});
}

TEST_F(PawnContactsTest, TheFilterPassesOverActorsBumpersRopesAndExplosivesThatGoOff) {
  CallRecorder rec;
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  TestActor other = makeTestActor(*scene, {500, 0});
  Node* bumper = addBlock({0, 500}, 10, 10);
  addUserComponent(*bumper->gameObject(), GAMEPLAY_BUMPER_TYPE);
  Node* rope = addBlock({0, 600}, 10, 10);
  addUserComponent(*rope->gameObject(), GAMEPLAY_ROPE_TYPE);
  Node* bomb = addBlock({0, 700}, 10, 10);
  addUserComponent(*bomb->gameObject(), GAMEPLAY_EXPLOSION_TYPE);
  Node* floor = addBlock({0, 800}, 10, 10);
  ContactPoint p = point({0, 1});
  ContactPoints pts(&p, 1);
  // True means that the contact is passed over.
  auto filtered = [&](Node* n) {
    return a.pawn->filterContactObject(*a.fixture, *fixture(n), pts, -1);
  };
  EXPECT_TRUE(a.pawn->filterContactObject(*a.fixture, *other.fixture, pts, -1));
  EXPECT_TRUE(filtered(bumper));
  EXPECT_TRUE(filtered(rope));
  EXPECT_FALSE(filtered(floor));
  EXPECT_FALSE(filtered(bomb)) << "without an explosion module it never goes off";
  // Recording the name also supplies the function, here answering true, so the same bomb is now
  // passed over. The tries before this line left no record, which is why exactly one call is
  // expected below.
  rec.record("explosionWillExplode", true);
  EXPECT_TRUE(filtered(bomb));
  ASSERT_EQ(rec.calls().size(), 1u);
  EXPECT_EQ(rec.calls()[0].args[0].asComponentOf<Fixture>(), fixture(bomb));
  EXPECT_EQ(rec.calls()[0].args[1].asComponentOf<Fixture>(), a.fixture);
  // The contact's normal {0, 1} arrives negated, as {0, -1}.
  EXPECT_EQ(vecOf(rec.calls()[0].args[2]), (Vec2{0, -1})) << "from the explosion to the pawn";
  // A sensor of the hero's kind, or no contact point, never sets it off.
  fixture(bomb)->setTag(PLAYER_SENSOR_TYPE);
  EXPECT_FALSE(filtered(bomb));
  fixture(bomb)->setTag(0);
  // The recorder would still answer true, so false here comes from the empty contact points.
  EXPECT_FALSE(a.pawn->filterContactObject(*a.fixture, *fixture(bomb), {}, -1));
  // The state's own filter comes last: everything while climbing.
  a.pawn->gotoState(state(CLIMBUP));
  // The same floor gave false in WALK, so only the change of state makes the difference.
  EXPECT_TRUE(filtered(floor));
}

TEST_F(PawnContactsTest, AFilteredContactIsListedAndDisabledButNotPushedOutOrDispatched) {
  TestActor a = startTestActor(*scene, {0, 0}, WALK);
  TestActor other = makeTestActor(*scene, {500, 0});
  ContactPoint p = point({1, 0});
  // An overlap of 5 along {1, 0} would otherwise move the pawn to x = -5, so the unchanged
  // position shows that the push out was skipped.
  a.pawn->beginContact(*a.fixture, *other.fixture, ContactPoints(&p, 1), -5);
  EXPECT_EQ(a.node->position(), (Vec2{0, 0}));
  EXPECT_EQ(a.pawn->getContactingFixtures()->length(), 1u);
  EXPECT_TRUE(a.pawn->presolve(*a.fixture, *other.fixture, ContactPoints(&p, 1), -5));
  EXPECT_EQ(a.node->position(), (Vec2{0, 0}));
}

// Each case records a contact with the ceiling, then offers one with the floor. The crushing test
// holds only if both separations are below -10, with -10 itself excluded, and the normals point
// far enough apart: 110 degrees fails, 130 passes.
TEST_F(PawnContactsTest, TheCrushingTestAtItsThresholds) {
  // dir(0) is {0, 1}. Larger angles turn the normal through +x and then upwards, so dir(130) is
  // about {0.77, -0.64}.
  auto dir = [](double degrees) {
    double r = degrees * std::numbers::pi / 180;
    return Vec2{std::sin(r), std::cos(r)};  // 0 degrees: straight down
  };
  struct Case {
    const char* what;
    Vec2 recordedNormal;
    double recordedSeparation;
    Vec2 normal;
    double separation;
    bool smashEnabled;
    bool opposed;  // the crushing test holds
  } cases[] = {
      {"floor against ceiling", {0, -1}, -11, {0, 1}, -12, true, true},
      {"recorded at exactly -10", {0, -1}, -10, {0, 1}, -12, true, false},
      {"given at exactly -10", {0, -1}, -11, {0, 1}, -10, true, false},
      {"both just past -10", {0, -1}, -10.01, {0, 1}, -10.01, true, true},
      {"the same side twice", {0, 1}, -11, {0, 1}, -12, true, false},
      {"110 degrees apart", dir(110), -11, dir(0), -12, true, false},
      {"130 degrees apart", dir(130), -11, dir(0), -12, true, true},
      {"crushing switched off", {0, -1}, -11, {0, 1}, -12, false, true},
  };
  Node* ceiling = addBlock({0, -500}, 10, 10);
  Node* floor = addBlock({0, 500}, 10, 10);
  for (const Case& c : cases) {
    // Each case gets a fresh pawn, so that no contact recorded in an earlier case can oppose the
    // next one.
    TestActor a = startTestActor(*scene, {0, 0}, WALK);
    pawn_enablesmash(a.pawn, c.smashEnabled);
    ContactPoint top = point(c.recordedNormal), bottom = point(c.normal);
    a.pawn->beginContact(*a.fixture, *fixture(ceiling), ContactPoints(&top, 1),
                         c.recordedSeparation);
    // determineSmash judges the two contacts alone and holds even with crushing switched off. It
    // is presolve that respects the switch and kills the pawn.
    EXPECT_EQ(a.pawn->determineSmash(ContactPoints(&bottom, 1), c.separation), c.opposed) << c.what;
    a.pawn->presolve(*a.fixture, *fixture(floor), ContactPoints(&bottom, 1), c.separation);
    bool crushed = c.opposed && c.smashEnabled;
    EXPECT_EQ(!a.pawn->isAlive(), crushed) << c.what;
    EXPECT_EQ(a.pawn->deaths,
              crushed ? std::vector<std::string>{"smash"} : std::vector<std::string>{})
        << c.what;
    a.node->release();
  }
}

TEST_F(PawnContactsTest, APawnSqueezedUnderADescendingBlockIsCrushed) {
  addBlock({400, 600}, 800, 100);  // ground, top at 550
  // The soles are 35 below the centre, so the pawn starts 15 above the ground and has 30 steps to
  // land before the block appears.
  TestActor a = startTestActor(*scene, {400, 500});
  steps(30);
  ASSERT_TRUE(a.pawn->isAlive());
  Node* block = addBlock({400, 400}, 200, 60, BodyType::Kinematic);  // bottom at 430
  block->gameObject()->get<Body>()->setLinearVelocity({0, 300});
  int step = 0;
  // The cap of 60 steps lets the test fail, not hang, if the pawn is never crushed.
  while (a.pawn->isAlive() && step < 60) {
    steps(1);
    ++step;
  }
  EXPECT_FALSE(a.pawn->isAlive());
  EXPECT_EQ(a.pawn->deaths, std::vector<std::string>{"smash"});
  EXPECT_TRUE(isState(a.pawn->getState(), DEAD));
  // The death comes out of a contact callback, in the middle of a physics step, so one more step
  // is run before the body is expected to be off.
  steps(1);
  EXPECT_FALSE(a.node->gameObject()->get<Body>()->enabled()) << "switched off in the update";
}

// Adds flipper walls to the contact tests. Each turn or landing should call
// playFlipMarkerAnimation once for each marker on the wall, so the helpers give both the expected
// and the recorded markers as lists that can be compared directly.
class FlipperTest : public PawnContactsTest {
 protected:
  // A flipper wall at x, 40 wide and tall, with two markers hanging on it.
  Node* addFlipper(double x) {
    Node* wall = addBlock({x, 300}, 40, 400, BodyType::Static, FLIPPER_COLLISION_TYPE);
    for (int i = 0; i < 2; ++i) wall->addChild(Node::create("marker"));
    return wall;
  }
  // In child order, which the comparison with wobbled() relies on.
  static std::vector<GameObject*> markers(Node* wall) {
    return {wall->child(0)->gameObject(), wall->child(1)->gameObject()};
  }
  std::vector<GameObject*> wobbled(const CallRecorder& rec) {
    std::vector<GameObject*> out;
    for (const auto& c : rec.callsOf("playFlipMarkerAnimation"))
      out.push_back(c.args[0].asGameObject());
    return out;
  }
};

TEST_F(FlipperTest, AWalkingPawnTurnsAtEachWallAndEveryTurnPlaysTheLoadedSound) {
  CallRecorder rec;
  rec.record("playFlipMarkerAnimation");
  loadLevelSounds();
  Node* right = addFlipper(600);
  Node* left = addFlipper(200);
  TestActor a = startTestActor(*scene, {400, 300}, WALK);
  // Keeps gravity out of the velocity, so the pawn crosses between the walls at a constant height.
  a.pawn->setVelocityManualIntegration(true);
  a.pawn->setVelocity(275, 0);
  // The right wall's face is 155 from the body's right side: about 34 steps away.
  steps(40);
  EXPECT_EQ(a.pawn->getWalkingDirection(), -1);
  EXPECT_EQ(a.pawn->velocity(), (Vec2{-275, 0}));
  EXPECT_TRUE(a.node->gameObject()->get<Sprite>()->flippedHorizontally());
  EXPECT_EQ(a.controller->directions.back(), -1);
  EXPECT_EQ(wobbled(rec), markers(right));
  EXPECT_LT(a.node->position().x + 25, 581) << "pushed out of the wall";
  // The first turn is the one checked above. Between the inner faces at 220 and 580 the centre has
  // 310 to travel, about 68 steps at this speed. Looking every 45 steps therefore cannot miss a
  // turn through two of them falling in one interval.
  int turns = 1;
  for (int i = 0; i < 8; ++i) {
    int before = a.pawn->getWalkingDirection();
    steps(45);
    if (a.pawn->getWalkingDirection() != before) ++turns;
  }
  EXPECT_GE(turns, 5) << "it keeps walking to and fro";
  (void)left;
  EXPECT_EQ(wobbled(rec).size(), 2u * turns);
  EXPECT_EQ(played(), std::vector<std::string>(turns, "HERO_reverse_1"));
}

// The contact comes from above, with a vertical normal, so the facing stays. The pawn rests on the
// wall for the remaining steps, yet the sound plays once, as it belongs to the beginning of the
// contact.
TEST_F(FlipperTest, LandingOnTopTurnsNothingButStillWobblesAndSounds) {
  CallRecorder rec;
  rec.record("playFlipMarkerAnimation");
  loadLevelSounds();
  Node* wall = addFlipper(400);  // top at 100
  TestActor a = startTestActor(*scene, {400, 0});
  steps(40);
  EXPECT_NEAR(a.node->position().y + 35, 100, 1.0);
  EXPECT_EQ(a.pawn->getWalkingDirection(), 1);
  EXPECT_EQ(wobbled(rec), markers(wall));
  EXPECT_EQ(played().size(), 1u);
}

TEST_F(FlipperTest, AHangingPawnIgnoresTheWall) {
  CallRecorder rec;
  rec.record("playFlipMarkerAnimation");
  loadLevelSounds();
  Node* wall = addFlipper(600);
  TestActor a = startTestActor(*scene, {400, 300}, WALK);
  a.pawn->gotoState(state(HANG));
  // A side normal like this one is what turns a walking pawn.
  ContactPoint p = point({1, 0});
  a.pawn->beginContact(*a.fixture, *fixture(wall), ContactPoints(&p, 1), -1);
  EXPECT_EQ(a.pawn->getWalkingDirection(), 1);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_TRUE(played().empty());
}

TEST_F(PawnContactsTest, ASpikeKillsInEveryState) {
  // Each of these states needs a permitted change to DEAD, or the spike would leave the pawn
  // alive.
  for (ActorState s : {WALK, AIR, HANG, CLIMBUP}) {
    Node* spike = addBlock({0, 500}, 40, 40, BodyType::Static, SPIKE_COLLISION_TYPE);
    TestActor a = startTestActor(*scene, {0, 0}, WALK);
    a.pawn->gotoState(state(s));
    ContactPoint p = point({0, 1});
    a.pawn->beginContact(*a.fixture, *fixture(spike), ContactPoints(&p, 1), -1);
    EXPECT_EQ(a.pawn->deaths, std::vector<std::string>{"spike"}) << stateName(s);
    EXPECT_TRUE(isState(a.pawn->getState(), DEAD)) << stateName(s);
    a.node->release();
    spike->release();
  }
}

TEST_F(PawnContactsTest, APawnFallingOntoSpikesDiesAndStopsThere) {
  addBlock({400, 600}, 800, 100, BodyType::Static, SPIKE_COLLISION_TYPE);
  // The soles start at 435, a fall of 115 to the spikes' top at 550.
  TestActor a = startTestActor(*scene, {400, 400});
  steps(40);
  EXPECT_EQ(a.pawn->deaths, std::vector<std::string>{"spike"});
  double y = a.node->position().y;
  EXPECT_NEAR(y + 35, 550, 2.0);
  steps(30);
  EXPECT_EQ(a.node->position().y, y) << "the dead pawn no longer moves";
}

}  // namespace
}  // namespace quop::actor::testing
