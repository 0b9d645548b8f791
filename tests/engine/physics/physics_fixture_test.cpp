// Fixtures: shapes, material, reshaping, bad input and fixtures added at run time.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/user_component.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

// Puts fixtures on bodies through the engine's calls and checks them against the Box2D objects
// behind them, which measure in metres where the engine uses hundredths of one. A fixture enters
// the world once it has both a body and a usable shape; until then it is inert, and a later good
// shape can bring it in. Reshaping may replace the Box2D fixture underneath while the engine's
// Fixture keeps its settings. Contact callbacks run during a step, or at once when a reshape ends
// a contact.
class FixtureTest : public PhysicsTest {};

TEST_F(FixtureTest, ShapesReachBox2dAndReadBackAsTheyWereSet) {
  Node* n = addBody({0, 0}, BodyType::Static);
  auto* f = n->gameObject()->add<Fixture>(body(n));
  f->setBox(101, 40, {0, 5});
  EXPECT_EQ(f->shapeType(), ShapeType::Box);
  EXPECT_DOUBLE_EQ(f->halfWidth(), 50.5);
  EXPECT_DOUBLE_EQ(f->halfHeight(), 20);
  auto* polygon = static_cast<b2PolygonShape*>(f->box2d()->GetShape());
  ASSERT_EQ(polygon->m_count, 4);
  // The starting values lie beyond the expected edges, so the vertices replace them whatever order
  // Box2D keeps them in. With y growing downwards the bottom is the largest y: half height 20 plus
  // centre offset 5 gives 25 units, or 0.25 m.
  float left = 1, bottom = -1;
  for (int i = 0; i < 4; ++i) {
    left = std::min(left, polygon->m_vertices[i].x);
    bottom = std::max(bottom, polygon->m_vertices[i].y);
  }
  EXPECT_NEAR(left, -0.505, 1e-6);
  EXPECT_NEAR(bottom, 0.25, 1e-6);

  f->setCircle(35, {3, 4});
  EXPECT_EQ(f->shapeType(), ShapeType::Circle);
  EXPECT_DOUBLE_EQ(f->radius(), 35);
  EXPECT_EQ(f->halfWidth(), 0) << "a circle has no half extents";
  // Fetched again because a change of kind replaces the Box2D fixture, which leaves `polygon`
  // dangling.
  auto* circle = static_cast<b2CircleShape*>(f->box2d()->GetShape());
  EXPECT_NEAR(circle->m_radius, 0.35, 1e-6);
  EXPECT_NEAR(circle->m_p.y, 0.04, 1e-6);

  f->setEdge({-50, 0}, {50, 0}, {0, 10});
  EXPECT_EQ(f->edgeA(), (Vec2{-50, 0}));
  EXPECT_EQ(f->centre(), (Vec2{0, 10}));
  auto* edge = static_cast<b2EdgeShape*>(f->box2d()->GetShape());
  EXPECT_NEAR(edge->m_vertex1.x, -0.5, 1e-6);
  // Point B (50, 0) moved by the centre (0, 10) lies at (50, 10), so its y is 0.1 m.
  EXPECT_NEAR(edge->m_vertex2.y, 0.1, 1e-6) << "the points are relative to the centre";
}

TEST_F(FixtureTest, BadShapesAndMissingBodiesLeaveTheFixtureInert) {
  struct Case {
    const char* name;
    void (*shape)(Fixture&);
  } cases[] = {
      {"zero-size box", [](Fixture& f) { f.setBox(0, 0); }},
      {"flat box", [](Fixture& f) { f.setBox(40, 0.1); }},
      {"box of no number", [](Fixture& f) { f.setBox(std::nan(""), 10); }},
      {"circle of no radius", [](Fixture& f) { f.setCircle(0); }},
      {"edge of one point",
       [](Fixture& f) {
         f.setEdge({5, 5}, {5, 5});
       }},
      {"centre of no number",
       [](Fixture& f) {
         f.setCircle(10, {INFINITY, 0});
       }},
  };
  Node* n = addBody({0, 0}, BodyType::Dynamic);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = n->gameObject()->add<Fixture>(body(n));
    // A capture for each case, so that a line logged by an earlier case cannot satisfy this one.
    LogCapture log;
    c.shape(*f);
    EXPECT_TRUE(log.contains("is too small or not a number; the fixture stays inert"));
    EXPECT_FALSE(f->inWorld());
    // The world must be able to step while a fixture of the body is not in it.
    steps(1);
    f->setBox(20, 20);  // a good shape brings it in
    EXPECT_TRUE(f->inWorld());
    n->gameObject()->removeComponent(f);
  }
  // A fixture on an object without a body.
  Node* bare = scene->addChild(Node::create("bare"));
  LogCapture log;
  // The 10 x 10 shape is a good one, which leaves the missing Body as the reason for staying out
  // of the world.
  auto* f = bare->gameObject()->add<Fixture>(bare->gameObject()->get<Body>());
  f->setBox(10, 10);
  EXPECT_TRUE(log.contains("has no body; the fixture stays inert"));
  EXPECT_FALSE(f->inWorld());
  steps(1);
}

TEST_F(FixtureTest, MaterialChangesReachBox2dAndBadValuesAreRefused) {
  Node* n = addBox({0, 0}, 100, 100, BodyType::Dynamic);
  Fixture* f = fixture(n);
  // 100 x 100 units is one square metre, so the mass equals the density, and setting the density
  // must update the body's mass without a further call.
  EXPECT_NEAR(body(n)->mass(), 1, 1e-6);
  f->setDensity(2);
  EXPECT_NEAR(body(n)->mass(), 2, 1e-6);
  f->setFriction(0.7);
  f->setRestitution(0.5);
  EXPECT_FLOAT_EQ(f->box2d()->GetFriction(), 0.7f);
  EXPECT_FLOAT_EQ(f->box2d()->GetRestitution(), 0.5f);
  LogCapture log;
  f->setDensity(-1);
  f->setFriction(std::nan(""));
  // NaN compares false with everything, so a plain test for less than zero would let it through;
  // both bad values have to end in the same message and leave the old ones in place.
  EXPECT_EQ(log.count("is negative or not a number; ignored"), 2u);
  EXPECT_EQ(f->density(), 2);
  EXPECT_FLOAT_EQ(f->box2d()->GetFriction(), 0.7f);
  // A sensor adds its shape but no collision: the box falls through a platform.
  addBox({0, 200}, 400, 20, BodyType::Static);
  f->setSensor(true);
  steps(60);
  // The platform's top is at y 190, so a solid box would come to rest with its centre near 140;
  // being past 250 means it went through.
  EXPECT_GT(n->position().y, 250);
}

TEST_F(FixtureTest, ReshapingKeepsIdTagRecordsAndCallbacks) {
  Node* ground = addBox({512, 700}, 1000, 40, BodyType::Static);
  // The box's bottom is at 659 + 20 = 679, one unit above the ground's top at 680, which is near
  // enough for the contact to begin within the first two steps.
  Node* box = addBox({500, 659}, 40, 40, BodyType::Dynamic);
  Fixture* f = fixture(box);
  f->setCollisionId(5);
  f->setTag(114);
  f->userData()->set("lastDiff", 3.5);
  int begins = 0, ends = 0;
  // Both callbacks hold references to this test's locals; TearDown clears them before the scene is
  // freed, since ending the contacts then would call them.
  f->setBeginContact([&](Fixture&, Fixture&, ContactPoints, double) { ++begins; });
  f->setEndContact([&](Fixture&, Fixture&, ContactPoints, double) { ++ends; });
  steps(2);
  ASSERT_EQ(begins, 1);
  // Of the same kind: changed in place, the touching contact carries on.
  f->setBox(44, 40, {2, 0});
  steps(2);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(begins, 1);
  // Of another kind: made anew, the contact ends and begins again.
  f->setCircle(20);
  // Checked before any step: the end callback has to run inside setCircle, while the old Box2D
  // fixture goes. The new contact waits for a step.
  EXPECT_EQ(ends, 1);
  steps(2);
  EXPECT_EQ(begins, 2);
  EXPECT_EQ(f->collisionId(), 5);
  EXPECT_EQ(f->tag(), 114);
  EXPECT_EQ(f->userData()->getNumber("lastDiff"), 3.5);
  EXPECT_EQ(findFixtureByTag(*box->gameObject(), 114), f);
  (void)ground;
}

constexpr int kSensing = GC_USER_TYPE + 72;

TEST_F(FixtureTest, FixturesAddedDuringAnOnStartVisitWork) {
  Node* hero = addBox({100, 100}, 50, 70, BodyType::Dynamic);
  fixture(hero)->setCollisionId(5);
  auto* uc = addUserComponent(*hero->gameObject(), kSensing);
  std::vector<Node*> sensed;
  uc->setFunction("onStart", functions().define("test.addSensor", [&sensed](CallArgs a) {
    GameObject* go = arg(a, 0).asComponent()->gameObject();
    auto* s = go->add<Fixture>(go->get<Body>());
    // Sensor flag and density are set before the shape brings the fixture into the world, so it
    // never enters as a solid or with mass. The begin callback can follow the shape because Box2D
    // begins contacts during a step.
    s->setTag(106);
    s->setCollisionId(106);
    s->setSensor(true);
    s->setDensity(0);
    s->setCircle(100, {80, 0});
    s->setBeginContact([&sensed](Fixture&, Fixture& other, ContactPoints, double) {
      sensed.push_back(other.node());
    });
    return Value();
  }));
  double massBefore = body(hero)->mass();
  visit(*scene, "onStart");
  Fixture* sensor = findFixtureByTag(*hero->gameObject(), 106);
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->inWorld());
  // Box2D puts a new fixture at the head of its own list, so that list's order would give the
  // sensor here.
  EXPECT_EQ(body(hero)->firstFixture(), fixture(hero)) << "the body fixture stays first";
  EXPECT_EQ(body(hero)->fixtures().size(), 2u);
  EXPECT_DOUBLE_EQ(body(hero)->mass(), massBefore) << "a sensor of density 0 adds no mass";
  EXPECT_EQ(findFixtureByTag(*hero->gameObject(), 109), nullptr);
  // The sensor is centred at x 180 with radius 100 and so reaches to 280, over the coin at 240 to
  // 260. The hero's own box ends at 125 and does not touch it.
  Node* coin = addCircle({250, 100}, 10, BodyType::Static);
  steps(1);
  ASSERT_EQ(sensed.size(), 1u);
  EXPECT_EQ(sensed[0], coin);
}

}  // namespace
}  // namespace quop
