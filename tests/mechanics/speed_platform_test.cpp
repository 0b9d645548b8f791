// The speed platform: the hero walking over it goes faster or slower by its speed along its
// own surface, carried by his feet only; loose bodies on it are pushed and static or
// kinematic ones never listed; its end, its errors and its ids through a level file.
#include "mechanics/speed_platform.h"

#include <numbers>

#include "engine/base/time.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// Drives a speed platform in two ways: with a hero who really walks over it in a level played from
// a file, and with contact callbacks called by hand. The helpers build a platform, fire its begin
// or end callback with a chosen fixture, and count the fixtures held in its component's record.
// The start of play has to be visited before a contact is faked, because the tests rely on the
// callbacks being set by then. Effects are read from positions, velocities and that count.
class SpeedPlatformTest : public MechanicsTest {
 protected:
  Node* addPlatform(Vec2 at, double width, double speed = 150, bool mirrored = false) {
    Node* n = addBlock(at, width, 40);
    n->gameObject()->add<Sprite>()->setFlipHorizontal(mirrored);
    n->gameObject()->add<BitmapSource>()->load("data/gfx/speedplatform.yaml");
    add(n, GAMEPLAY_SPEEDPLATFORM_TYPE, initSpeedPlatformComponent)
        ->extraData()
        ->set("speed", speed);
    return n;
  }
  static Table& record(Node* p) { return *comp(p, GAMEPLAY_SPEEDPLATFORM_TYPE)->extraData(); }
  // A record without the list table counts as zero, so callers need not care whether the table has
  // been made yet.
  static size_t listed(Node* p) {
    TablePtr list = record(p).getTable("affectingFixtures");
    return list ? list->length() : 0;
  }
  // Calls the platform's own callback directly, with the platform's fixture first. No overlap is
  // needed, so bodies placed far away can be made to touch it one at a time.
  static void touch(Node* p, Fixture& other, bool begins = true) {
    Fixture& own = *fixture(p);
    (begins ? own.beginContact() : own.endContact())(own, other, {}, 0);
  }
};

TEST_F(SpeedPlatformTest, TheHeroOnItWalksFasterOrSlowerByItsSpeed) {
  struct Case {
    const char* what;
    double speed;
    bool mirrored;
    double push;  // along his walk
  } cases[] = {{"with him", 150, false, 150},
               {"against him, by its sign", -150, false, -150},
               {"mirrored, whatever its sign", 150, true, -150},
               {"mirrored and negative", -100, true, -100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addGround(0, 600, 550);
    // Centred at 1100 and 1000 wide, it spans 600 to 1600 and exactly fills the gap between the
    // two grounds, so the hero walks on without a step.
    addPlatform({1100, 570}, 1000, c.speed, c.mirrored);  // its top at 550
    addGround(1600, 4000, 550);
    ASSERT_NE(playFromFile(), nullptr);
    Node* platform = nodesWith(GAMEPLAY_SPEEDPLATFORM_TYPE)[0];
    startPlay({300, 510});
    // 800 lies 200 past the platform's near edge, so his speed has settled before the measurement
    // starts. Even at the fastest he is still on it 30 steps later.
    ASSERT_GT(stepsUntil([&] { return hero->position().x > 800; }, 300), 0);
    EXPECT_EQ(listed(platform), 1u) << "his feet";
    double x = hero->position().x;
    steps(30);
    // 275 is his own walking speed. Thirty steps are half a second, so a push of 150 gives about
    // 212.5 and a push of -150 about 62.5.
    EXPECT_NEAR(hero->position().x - x, 30 * (275 + c.push) * FIXED_UPDATE_INTERVAL, 1.0);
    EXPECT_EQ(heroState(), "walk");
    // Off it again, his own speed.
    ASSERT_GT(stepsUntil([&] { return hero->position().x > 1750; }, 600), 0);
    EXPECT_EQ(listed(platform), 0u);
    x = hero->position().x;
    steps(30);
    EXPECT_NEAR(hero->position().x - x, 30 * 275 * FIXED_UPDATE_INTERVAL, 1.0);
    // Without this the next case would add its ground and platform to the ones already there.
    freshLevel();
  }
}

TEST_F(SpeedPlatformTest, OnlyTheHerosFeetAndDynamicBodiesAreCarried) {
  Node* platform = addPlatform({300, 300}, 400);
  hero = create_player(scene, 1000, 0, 1, false);
  Node* box = addBox({1500, 0}, 20, 20, BodyType::Dynamic);
  Node* still = addBox({1500, 200}, 20, 20, BodyType::Static);
  Node* lift = addBox({1500, 400}, 20, 20, BodyType::Kinematic);
  visit(*scene, "onStart");
  auto pawn = get_pawn(hero->gameObject());
  touch(platform, *hero->gameObject()->get<Fixture>());
  touch(platform, *findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE));
  touch(platform, *fixture(still));
  touch(platform, *fixture(lift));
  EXPECT_EQ(listed(platform), 0u) << "his body and front sensor, static and kinematic bodies";
  EXPECT_EQ(pawn->velocityImpulse(), (Vec2{0, 0}));
  Fixture& feet = *findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE);
  touch(platform, feet);
  touch(platform, feet);
  EXPECT_EQ(listed(platform), 1u) << "listed once";
  // The feet touched twice, yet the impulse is a single 150: a fixture already listed must not
  // push again.
  EXPECT_EQ(pawn->velocityImpulse(), (Vec2{150, 0})) << "one push as the contact begins";
  touch(platform, *fixture(box));
  EXPECT_EQ(listed(platform), 2u);
  // With no gravity, sideways motion can only come from the platform, and the vertical speed can
  // be expected to stay at zero.
  physicsWorld().setGravity({0, 0});
  steps(30);
  EXPECT_GT(body(box)->linearVelocity().x, 1) << "pushed along";
  EXPECT_NEAR(body(box)->linearVelocity().y, 0, 1e-6);
  EXPECT_EQ(body(still)->linearVelocity(), (Vec2{0, 0}));
  touch(platform, feet, false);
  EXPECT_EQ(listed(platform), 1u);
  touch(platform, *fixture(box), false);
  EXPECT_EQ(listed(platform), 0u);
  // A platform turned a quarter pushes down its own surface; one whose object went pushes
  // nothing.
  emptyLevel();
  Node* turned = addPlatform({300, 300}, 400);
  // A quarter turn carries the surface direction (1, 0) to (0, 1), and y grows downwards, so the
  // push must appear in y and not in x.
  turned->transform()->setRotation(std::numbers::pi / 2);
  Node* falling = addBox({1500, 0}, 20, 20, BodyType::Dynamic);
  Node* other = addBox({1800, 0}, 20, 20, BodyType::Dynamic);
  visit(*scene, "onStart");
  // The body that is about to go is listed ahead of the one that stays, so the update has to get
  // past the dead entry and still push the next.
  touch(turned, *fixture(other));
  touch(turned, *fixture(falling));
  other->release();
  steps(30);
  EXPECT_NEAR(body(falling)->linearVelocity().x, 0, 1e-6);
  EXPECT_GT(body(falling)->linearVelocity().y, 1);
}

TEST_F(SpeedPlatformTest, ItsEndStopsItAndALevelFileNamesItsFunctionsByTheirIds) {
  addPlatform({300, 300}, 400, -80);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* platform = nodesWith(GAMEPLAY_SPEEDPLATFORM_TYPE)[0];
  UserComponent& c = *comp(platform, GAMEPLAY_SPEEDPLATFORM_TYPE);
  EXPECT_EQ(record(platform).getNumber("speed"), -80);
  visit(*level, "onStart");
  EXPECT_TRUE(record(platform).getBool("started"));
  EXPECT_TRUE(fixture(platform)->beginContact());
  visit(*level, "onEnd");
  EXPECT_FALSE(fixture(platform)->beginContact());
  EXPECT_FALSE(fixture(platform)->endContact());
  const Permanents& p = PlutoPersist::permanents();
  // Each permanent id is the component type times 100 plus a small number of its own. Stored
  // levels name functions by these ids, so renumbering one would break files already written.
  const int64_t base = int64_t{GAMEPLAY_SPEEDPLATFORM_TYPE} * 100;
  EXPECT_EQ(p.idOf(Value(c.function("onStart"))), base + 1);
  EXPECT_EQ(p.idOf(Value(c.function("onEnd"))), base + 2);
  EXPECT_EQ(p.idOf(Value(c.function("onUpdate"))), base + 3);
  // The contact functions are looked up by name in the function registry, since they are set on
  // the fixture and not on the component.
  EXPECT_EQ(p.idOf(Value(functions().find("SpeedPlatform.onBeginContact"))), base + 4);
  EXPECT_EQ(p.idOf(Value(functions().find("SpeedPlatform.onEndContact"))), base + 5);
  EXPECT_EQ(
      errorsOfBareObject(GAMEPLAY_SPEEDPLATFORM_TYPE, initSpeedPlatformComponent,
                         {"onStart", "onEnd"}, "No fixture found. Speed platform cannot proceed."),
      2u);
}

}  // namespace
}  // namespace quop::testing
