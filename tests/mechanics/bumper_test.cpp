// The bumper: a pawn coming down on its top face leaves 1.2 times as fast the other way, once
// a step, along the bumper's own axis; its spring plays; ten quick bounces of the hero's body
// earn the achievement. Levels go through a level file first.
#include "mechanics/bumper.h"

#include <numbers>

#include "engine/base/time.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// The bouncing rules are checked in two ways: the first test lets the hero fall onto a bumper in
// the running physics, while the later ones hand a made-up contact to the bumper's begin-contact
// function through touch(), so the normal and the velocity are exact. The bumper has to be started
// with onStart before touch() is used, because it is the start that arms that function. A bounce
// is read back from the pawn's velocity and from the number of spring sounds, which adds up over a
// test unless the audio records are cleared.
constexpr double kPi = std::numbers::pi;

class BumperTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    loadSounds({"MECNIC_SPRING_compress_1"});
    // The achievement call goes into a recording slot, so a test can count the calls and read
    // their arguments.
    arbiter_records::port().updateAchievementAndSave = calls.slot("updateAchievementAndSave");
  }
  // The rotation is in radians. The component is only attached here; the caller still has to run
  // onStart.
  Node* addBumper(Vec2 at, double rotation = 0) {
    Node* n = addBlock(at, 80, 40);
    n->transform()->setRotation(rotation);
    n->gameObject()->add<Sprite>();
    n->gameObject()->add<BitmapSource>()->load("data/gfx/bumper.yaml");
    add(n, GAMEPLAY_BUMPER_TYPE, initBumperComponent);
    return n;
  }
  static Table& record(Node* b) { return *comp(b, GAMEPLAY_BUMPER_TYPE)->extraData(); }
  Vec2 heroVelocity() const { return pawn_getvelocity(get_pawn(hero->gameObject())); }
  size_t springs() const { return countOf(played(), "MECNIC_SPRING_compress_1"); }
  // The engine's report of the hero's fixture touching the bumper at one point.
  void touch(Node* bumper, Fixture& other, Vec2 normal) {
    // The point is the bumper's own position in every call, so the normal alone tells which face
    // was touched.
    ContactPoint p{bumper->position(), normal};
    fixture(bumper)->beginContact()(*fixture(bumper), other, ContactPoints(&p, 1), 0);
  }
  Fixture& heroBody() const { return *hero->gameObject()->get<Fixture>(); }
  // The hero in the air far from everything, moving at `v`.
  void heroFlying(Vec2 v) {
    // At x = 2000 he is well away from the bumpers near x = 300, so the engine reports no contact
    // of its own between them.
    hero = create_player(scene, 2000, 0, 1, false);
    visit(*scene, "onStart");
    // The velocity is given last, after onStart. With no step between this and touch(), gravity
    // has not changed it yet.
    pawn_gotostate(get_pawn(hero->gameObject()), ActorState::PASSIVEAIR, v);
  }
};

TEST_F(BumperTest, TheHeroFallingOnItLeavesAFifthFasterUpwardsOnce) {
  addGround(0, 3000, 550);
  addBumper({600, 530});
  ASSERT_NE(playFromFile(), nullptr);
  Node* bumper = nodesWith(GAMEPLAY_BUMPER_TYPE)[0];
  BitmapSource& spring = *bumper->gameObject()->get<BitmapSource>();
  startPlay({600, 200});
  Vec2 falling;
  // The speed is stored after each step until the state turns to passiveair, so falling ends up as
  // the last velocity before the bounce. Reading it after the loop would give the thrown velocity
  // instead.
  int fell = stepsUntil(
      [&] {
        if (heroState() == "passiveair") return true;
        falling = heroVelocity();
        return false;
      },
      120);
  ASSERT_GT(fell, 0);
  ASSERT_GT(falling.y, 400);
  Vec2 thrown = heroVelocity();
  // A fall at 500, for example, should leave at -600, and -640 to -560 is accepted.
  EXPECT_NEAR(thrown.y, -1.2 * falling.y, 40) << "up, a fifth faster (less a step of gravity)";
  EXPECT_NEAR(thrown.x, falling.x, 1e-6);
  EXPECT_EQ(springs(), 1u);
  EXPECT_FALSE(spring.isPaused()) << "the spring plays";
  // Up and back down: one bounce for each arrival, never more.
  double apex = hero->position().y;
  // y grows downwards, so a negative velocity means he is still rising and the smallest y is the
  // highest point. The loop ends at the top of the flight or after 60 steps.
  for (int i = 0; i < 60 && heroVelocity().y < 0; ++i) {
    steps(1);
    apex = std::min(apex, hero->position().y);
    EXPECT_EQ(springs(), 1u);
  }
  EXPECT_LT(apex, 300);
  ASSERT_GT(stepsUntil([&] { return springs() == 2; }, 120), 0) << "the next arrival";
  EXPECT_TRUE(calls.callsOf("updateAchievementAndSave").empty());
}

// The tilted normals decide whether he bounces, not where he goes: 40 degrees off top still gives
// straight (30, -600), while 45 degrees is already refused. For the bumper turned by a quarter,
// the axis points right, so -500 along it becomes 1.2 * 500 = 600 and the 40 across it stays.
TEST_F(BumperTest, OnlyThePawnsTouchOnTheTopFaceBouncesAlongTheBumpersOwnAxis) {
  struct Case {
    const char* what;
    double rotation;
    Vec2 normal;  // from the bumper into the pawn
    Vec2 before, after;
  } cases[] = {
      {"on top", 0, {0, -1}, {30, 500}, {30, -600}},
      {"40 degrees off top", 0, {std::sin(0.698), -std::cos(0.698)}, {30, 500}, {30, -600}},
      {"45 degrees off top", 0, {std::sin(kPi / 4), -std::cos(kPi / 4)}, {30, 500}, {30, 500}},
      {"against its side", 0, {1, 0}, {-200, 0}, {-200, 0}},
      {"under it", 0, {0, 1}, {0, -300}, {0, -300}},
      {"a bumper turned to face right", kPi / 2, {1, 0}, {-500, 40}, {600, 40}},
      {"a bumper upside down", kPi, {0, 1}, {10, -500}, {10, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* bumper = addBumper({300, 300}, c.rotation);
    visit(*scene, "onStart");
    heroFlying(c.before);
    touch(bumper, heroBody(), c.normal);
    EXPECT_NEAR(heroVelocity().x, c.after.x, 1e-6);
    EXPECT_NEAR(heroVelocity().y, c.after.y, 1e-6);
    // Equal velocities mark the cases that must not bounce, and those must be silent too.
    EXPECT_EQ(springs(), c.after == c.before ? 0u : 1u);
    // The next case needs an empty scene and a sound count of zero, or this case's bumper and
    // spring would be counted in it.
    emptyLevel();
    audio().clearRecords();
  }
}

TEST_F(BumperTest, SensorsAndLooseBodiesAreNotBouncedAndTwoBumpersInOneStepBounceOnce) {
  Node* first = addBumper({300, 300});
  Node* second = addBumper({400, 300});
  Node* box = addBox({700, 300}, 20, 20, BodyType::Dynamic);
  visit(*scene, "onStart");
  heroFlying({0, 500});
  // The sensor belongs to the hero and the box is a solid body without a pawn, so belonging to a
  // pawn and being solid are both needed.
  touch(first, *findFixtureByTag(*hero->gameObject(), PLAYER_JUMPBOTTOMSENSOR_TYPE), {0, -1});
  touch(first, *fixture(box), {0, -1});
  EXPECT_EQ(heroVelocity().y, 500);
  EXPECT_EQ(springs(), 0u);
  touch(first, heroBody(), {0, -1});
  // After the first touch he moves at -600; a second bounce in the same step would turn him down
  // again.
  touch(second, heroBody(), {0, -1});
  EXPECT_NEAR(heroVelocity().y, -600, 1e-6) << "not thrown back by the second";
  EXPECT_EQ(springs(), 1u);
  // The step is what allows the next bounce. He is still rising when the second bumper is touched,
  // so the direction of travel is not what held it back before.
  steps(1);
  touch(second, heroBody(), {0, -1});
  EXPECT_EQ(springs(), 2u) << "a new step, a new bounce";
}

TEST_F(BumperTest, TenQuickBouncesOfTheHerosBodyEarnTheAchievement) {
  Node* bumper = addBumper({300, 300});
  visit(*scene, "onStart");
  heroFlying({0, 500});
  // The wait comes before the touch, so it is the time since the previous bounce. The velocity is
  // set again because that bounce and the fall have changed it.
  auto bounce = [&](Fixture& with, int wait) {
    steps(wait);
    pawn_gotostate(get_pawn(hero->gameObject()), ActorState::PASSIVEAIR, Vec2{0, 500});
    touch(bumper, with, {0, -1});
  };
  auto earned = [&] { return calls.callsOf("updateAchievementAndSave").size(); };
  for (int i = 0; i < 5; ++i) bounce(heroBody(), 30);
  EXPECT_EQ(record(bumper).getNumber("bumpCount"), 5) << "the idle stopwatch counts the first";
  // A slow bounce leaves the count at 5 instead of clearing it, but it does restart the stopwatch.
  bounce(heroBody(), 200);  // more than three seconds: not counted
  EXPECT_EQ(record(bumper).getNumber("bumpCount"), 5);
  // Another body's fixture bounces but neither counts nor touches the stopwatch.
  Fixture* other = hero->gameObject()->add<Fixture>(hero->gameObject()->get<Body>());
  other->setBox(5, 5);
  bounce(*other, 100);
  EXPECT_EQ(record(bumper).getNumber("bumpCount"), 5);
  // Five quick bounces, one slow one and one with the other fixture make seven springs, though the
  // count is only 5.
  EXPECT_EQ(springs(), 7u);
  bounce(heroBody(), 100);  // 100 + 100 steps since the last restart: slow again
  EXPECT_EQ(record(bumper).getNumber("bumpCount"), 5);
  // These four take the count from 5 to 9, one short of the achievement.
  for (int i = 0; i < 4; ++i) bounce(heroBody(), 30);
  EXPECT_EQ(earned(), 0u);
  bounce(heroBody(), 30);
  ASSERT_EQ(earned(), 1u);
  auto call = calls.callsOf("updateAchievementAndSave")[0];
  EXPECT_EQ(call.args[0], Value("ingame_1008"));
  EXPECT_EQ(call.args[1], Value(100));
  // Earning it starts the count again from zero.
  EXPECT_EQ(record(bumper).getNumber("bumpCount"), 0);
}

TEST_F(BumperTest, ALevelFileNamesItsFunctionsByTheirIdsAndNoFixtureStopsIt) {
  addBumper({300, 300});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  UserComponent* c = comp(nodesWith(GAMEPLAY_BUMPER_TYPE)[0], GAMEPLAY_BUMPER_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  // An id is the component type times 100 plus the function's own number; the widening comes
  // before the multiplication so that it is done in 64 bits.
  const int64_t base = int64_t{GAMEPLAY_BUMPER_TYPE} * 100;
  EXPECT_EQ(p.idOf(Value(c->function("onStart"))), base + 1);
  EXPECT_EQ(p.idOf(Value(functions().find("Bumper.onBeginContact"))), base + 2);
  EXPECT_EQ(c->function("onEnd"), nullptr) << "armed for good";
  visit(*level, "onStart");
  // The default of -1 tells a missing count from one that the start has set to 0.
  EXPECT_EQ(c->extraData()->getNumber("bumpCount", -1), 0);
  EXPECT_TRUE(fixture(c->node())->beginContact());
  EXPECT_EQ(errorsOfBareObject(GAMEPLAY_BUMPER_TYPE, initBumperComponent, {"onStart"},
                               "No physics fixture attached. Bumper cannot proceed."),
            1u);
}

}  // namespace
}  // namespace quop::testing
