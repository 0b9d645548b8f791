// The rope: the hero who touches it while he holds the tap is caught and swings with the
// chain; letting go throws him along the swing. What catches and what does not, the pose of
// a chain, broken segments, and a rope through a level file.
#include "mechanics/rope.h"

#include <cmath>

#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "engine/base/time.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class RopeTest : public MechanicsTest {
 protected:
  // A chain of `lengths.size()` segments hung from an anchor at `top`, each segment its
  // length below the one above; the lowest last.
  std::vector<Node*> addRope(Vec2 top, std::vector<double> lengths) {
    Node* parent = scene->addChild(Node::create("anchor"));
    parent->setPosition(top);
    std::vector<Node*> chain;
    for (double length : lengths) {
      Node* s = addBox({0, length}, 10, length, BodyType::Static, parent);
      add(s, GAMEPLAY_ROPE_TYPE, initRopeComponent);
      chain.push_back(s);
      parent = s;
    }
    return chain;
  }
  static Table& record(Node* segment) { return *comp(segment, GAMEPLAY_ROPE_TYPE)->extraData(); }
  bool engaged(Node* segment) const {
    return record(segment).get("engaged").asGameObject() == hero->gameObject();
  }
  actor::Pawn& pawn() const { return *get_pawn(hero->gameObject()); }
  // The hero's body touching the segment, as the physics world reports it.
  void heroTouches(Node* segment, Fixture* which = nullptr) {
    Fixture& f = which ? *which : *hero->gameObject()->get<Fixture>();
    fixture(segment)->beginContact()(*fixture(segment), f, {}, 0);
  }
};

TEST_F(RopeTest, TheHeroHoldingTheTapIsCaughtSwingsWithTheRopeAndIsThrownOffAlongTheSwing) {
  addGround(0, 3000, 550);
  addRope({700, 230}, {120});
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* segment = nodesWith(GAMEPLAY_ROPE_TYPE)[0];
  startPlay({400, 500});
  steps(10);
  press();  // he jumps and keeps holding
  LogCapture log;
  ASSERT_GT(stepsUntil([&] { return engaged(segment); }, 120), 0) << "caught in his jump";
  EXPECT_EQ(log.count("Engage rope! "), 1u);
  EXPECT_TRUE(pawn().isPaused());
  EXPECT_EQ(record(segment).getNumber("angularVelocity"), INIT_ANGULAR_VELOCITY)
      << "he came from the left";
  EXPECT_TRUE(hero->gameObject()->get<BitmapSource>()->descFilename().ends_with("/hang.yaml"));
  EXPECT_EQ(record(segment).getNumber("ropeLength"), 120);

  // He hangs where he was caught, turned with the segment; the swing peaks near
  // 2.5^2 / (2 x 3) = 1.04 (a little higher: at angle 0 the first step still speeds it up)
  // and comes back within about 4 x 2.5 / 3 = 3.3 s.
  double peak = 0;
  int back = -1;
  for (int step = 1; step <= 260; ++step) {
    steps(1);
    Table& r = record(segment);
    double angle = r.getNumber("angle");
    peak = std::max(peak, angle);
    if (back < 0 && step > 10 && angle <= 0) back = step;
    Transform& t = *segment->transform();
    ASSERT_NEAR(t.position().x, std::sin(angle) * 120, 1e-9);
    ASSERT_NEAR(t.position().y, std::cos(angle) * 120, 1e-9);
    ASSERT_NEAR(t.rotation(), -2 * angle, 1e-9);
    double rot = segment->localToWorldRotation(0);
    Vec2 o = actor::readVec(r, "attachOffset");
    Vec2 expected = segment->worldPosition() + Vec2{std::cos(rot) * o.x - std::sin(rot) * o.y,
                                                    std::sin(rot) * o.x + std::cos(rot) * o.y};
    ASSERT_NEAR(hero->position().x, expected.x, 1e-6);
    ASSERT_NEAR(hero->position().y, expected.y, 1e-6);
    ASSERT_NEAR(hero->transform()->rotation(), rot, 1e-9) << "paused, he tilts with the rope";
  }
  EXPECT_NEAR(peak, 2.5 * 2.5 / 6, 0.07);
  EXPECT_NEAR(back * FIXED_UPDATE_INTERVAL, 2 * 2.5 / 3, 0.1) << "half a swing";

  // Let go on the way back: thrown along the chain's lowest point.
  letGo();
  steps(1);
  Table& r = record(segment);
  EXPECT_TRUE(r.get("engaged").isNil());
  EXPECT_FALSE(pawn().isPaused());
  EXPECT_EQ(heroState(), "passiveair");
  double angle = r.getNumber("angle");
  double s = r.getNumber("angularVelocity") * 120;
  EXPECT_LT(s, 0) << "swinging back";
  EXPECT_NEAR(pawn().velocity().x, std::cos(angle) * s, 1e-6);
  // He has had his own gravity for this step already.
  EXPECT_NEAR(pawn().velocity().y, -std::sin(angle) * s, 2000 * FIXED_UPDATE_INTERVAL + 1e-6);
  Vec2 before = hero->position();
  steps(1);
  EXPECT_EQ(hero->transform()->rotation(), 0) << "upright again";
  EXPECT_LT(hero->position().x, before.x) << "flying back the way he came";
  EXPECT_GT(stepsUntil([&] { return heroState() == "walk"; }, 300), 0) << "and lands";
  EXPECT_TRUE(r.get("engaged").isNil());
  Transform& t = *segment->transform();
  Vec2 rest = t.position();
  steps(30);
  EXPECT_EQ(t.position(), rest) << "the chain stays as it was left";
}

TEST_F(RopeTest, OnlyTheHerosBodyWhileHeHoldsTheTapIsCaughtSwingingTheWayHeMoves) {
  addGround(0, 3000, 550);
  std::vector<Node*> chain = addRope({700, 230}, {120});
  startPlay({400, 500});
  Node* other = addBox({0, 0}, 20, 20, BodyType::Dynamic);
  struct Case {
    const char* what;
    bool holding;
    double vx;
    int toucher;        // 0 the hero's body, 1 his front sensor, 2 a crate
    double caughtWith;  // 0: not caught
  } cases[] = {
      {"moving right", true, 275, 0, INIT_ANGULAR_VELOCITY},
      {"moving left", true, -275, 0, -INIT_ANGULAR_VELOCITY},
      {"standing still", true, 0, 0, -INIT_ANGULAR_VELOCITY},
      {"without the tap", false, 275, 0, 0},
      {"his sensor", true, 275, 1, 0},
      {"a crate", true, 275, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.holding) press();
    pawn().setVelocity(c.vx, 0);
    Fixture* toucher = c.toucher == 2 ? fixture(other) : nullptr;
    if (c.toucher == 1) toucher = findFixtureByTag(*hero->gameObject(), PLAYER_SENSOR_TYPE);
    ASSERT_TRUE(c.toucher == 0 || toucher);
    heroTouches(chain[0], toucher);
    Table& r = record(chain[0]);
    EXPECT_EQ(engaged(chain[0]), c.caughtWith != 0);
    EXPECT_EQ(r.getNumber("angularVelocity"), c.caughtWith);
    EXPECT_EQ(pawn().isPaused(), c.caughtWith != 0);
    // Back to the start for the next case.
    letGo();
    steps(1);
    r.set("angularVelocity", 0);
    r.set("angle", 0);
    EXPECT_FALSE(pawn().isPaused());
  }
}

TEST_F(RopeTest, AChainTakesOnePoseFromTheCaughtSegmentUpAndASecondSegmentIsIgnored) {
  std::vector<Node*> chain = addRope({700, 100}, {50, 80, 120});
  startPlay({700, 420});
  struct Case {
    const char* what;
    size_t caught;
  } cases[] = {{"the lowest", 2}, {"the middle", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Node* s : chain) {
      s->setPosition({0, 33});
      s->transform()->setRotation(0);
    }
    press();
    pawn().setVelocity(100, 0);
    heroTouches(chain[c.caught]);
    ASSERT_TRUE(engaged(chain[c.caught]));
    heroTouches(chain[0]);
    EXPECT_FALSE(engaged(chain[0])) << "he hangs on one segment: the others pass him by";
    steps(20);
    Table& r = record(chain[c.caught]);
    double n = static_cast<double>(c.caught + 1);
    double phi = r.getNumber("angle") / n;
    double length = record(chain[c.caught]).getNumber("ropeLength");
    EXPECT_EQ(length, c.caught == 2 ? 120 : 80);
    for (size_t i = 0; i <= c.caught; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(chain[i]->position().x, std::sin(phi) * length, 1e-9);
      EXPECT_NEAR(chain[i]->position().y, std::cos(phi) * length, 1e-9);
      EXPECT_NEAR(chain[i]->transform()->rotation(), -2 * phi, 1e-9);
    }
    for (size_t i = c.caught + 1; i < chain.size(); ++i)
      EXPECT_EQ(chain[i]->position(), (Vec2{0, 33})) << "below the caught one: it only follows";
    letGo();
    steps(1);
    r.set("angle", 0);
  }
}

TEST_F(RopeTest, ASegmentWithoutFixtureStopsWithItsErrorAtStartAndEnd) {
  Node* n = scene->addChild(Node::create("segment"));
  add(n, GAMEPLAY_ROPE_TYPE, initRopeComponent);
  LogCapture log;
  visit(*scene, "onStart");
  visit(*scene, "onEnd");
  EXPECT_EQ(log.count("No fixture, rope cannot proceed."), 2u);
}

TEST_F(RopeTest, ALevelFileKeepsTheRopesFieldsAndNamesItsFunctionsByTheirOldIds) {
  std::vector<Node*> chain = addRope({700, 100}, {90});
  Table& r = record(chain[0]);
  r.set("angularAcceleration", 5.0);
  r.set("angle", 0.3);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* loaded = nodesWith(GAMEPLAY_ROPE_TYPE)[0];
  UserComponent* rope = comp(loaded, GAMEPLAY_ROPE_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(rope->function("onStart"))), 1001);
  EXPECT_EQ(p.idOf(Value(rope->function("onEnd"))), 1002);
  EXPECT_EQ(p.idOf(Value(rope->function("onUpdate"))), 1003);
  EXPECT_EQ(p.idOf(Value(functions().find("Rope.onBeginContact"))), 1004);
  for (int64_t id = 1001; id <= 1004; ++id) EXPECT_NE(p.find(id), nullptr);
  visit(*level, "onStart");
  Table& back = *rope->extraData();
  EXPECT_EQ(back.getNumber("angularAcceleration"), 5.0);
  EXPECT_EQ(back.getNumber("angle"), 0.3) << "not reset at the start";
  EXPECT_EQ(back.getNumber("ropeLength"), 90);
  EXPECT_TRUE(back.getBool("started"));
  // The loaded rope catches and swings the hero with its own acceleration.
  startPlay({700, 250});
  press();
  fixture(loaded)->beginContact()(*fixture(loaded), *hero->gameObject()->get<Fixture>(), {}, 0);
  ASSERT_TRUE(back.get("engaged").asGameObject() == hero->gameObject());
  double speed = back.getNumber("angularVelocity");
  steps(1);
  EXPECT_NEAR(back.getNumber("angularVelocity"), speed - 5.0 * FIXED_UPDATE_INTERVAL, 1e-12);
}

}  // namespace
}  // namespace quop::testing
