// A fixture given a shape of another kind: Box2D's fixture is made anew, with the
// component's collision id, tag, sensor flag, material and callbacks, and it still collides.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

class FixtureReshapeTest : public PhysicsTest {
 protected:
  // A 20 x 20 box dropped from 200 above the ground's origin: true when, a second later,
  // it lies still somewhere above `top` (the ground's upper side).
  bool dropStopsAbove(double top) {
    Node* box = addBox({512, 300}, 20, 20, BodyType::Dynamic);
    steps(120);
    const double y = box->position().y;
    const bool still = body(box)->linearVelocity().length() < 1;
    scene->removeChild(box);
    return still && y < top && y > top - 20;
  }
};

b2Shape::Type box2dType(ShapeType t) {
  return t == ShapeType::Edge     ? b2Shape::e_edge
         : t == ShapeType::Circle ? b2Shape::e_circle
                                  : b2Shape::e_polygon;
}

TEST_F(FixtureReshapeTest, EveryChangeOfKindKeepsWhatTheFixtureWasAndStillCollides) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> reshape;
    ShapeType kind;
    double top;  // upper side of the new shape, in the ground node's frame
  };
  const Case cases[] = {
      {"box to edge",
       [](Fixture& f) {
         f.setEdge({-50, 0}, {50, 0});
       },
       ShapeType::Edge, 0},
      {"edge to circle", [](Fixture& f) { f.setCircle(35); }, ShapeType::Circle, -35},
      {"circle to box", [](Fixture& f) { f.setBox(100, 40); }, ShapeType::Box, -20},
      {"box to box, moved",
       [](Fixture& f) {
         f.setBox(100, 40, {0, 10});
       },
       ShapeType::Box, -10},
  };
  Node* ground = addBox({512, 500}, 100, 40, BodyType::Static);
  Fixture* f = fixture(ground);
  f->setCollisionId(7);
  f->setTag(3);
  f->setFriction(0.6);
  f->setRestitution(0.1);
  f->setDensity(2);
  int begins = 0;
  f->setBeginContact([&](Fixture&, Fixture&, ContactPoints, double) { ++begins; });
  ASSERT_TRUE(dropStopsAbove(500 - 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.reshape(*f);
    ASSERT_NE(f->box2d(), nullptr);
    EXPECT_EQ(f->box2d()->GetType(), box2dType(c.kind));
    EXPECT_FLOAT_EQ(f->box2d()->GetFriction(), 0.6f);
    EXPECT_FLOAT_EQ(f->box2d()->GetRestitution(), 0.1f);
    EXPECT_FLOAT_EQ(f->box2d()->GetDensity(), 2.0f);
    EXPECT_FALSE(f->box2d()->IsSensor());
    EXPECT_EQ(f->collisionId(), 7);
    EXPECT_EQ(f->tag(), 3);
    const int before = begins;
    EXPECT_TRUE(dropStopsAbove(500 + c.top));
    EXPECT_GT(begins, before) << "the callbacks still run";
  }
}

TEST_F(FixtureReshapeTest, ASensorMadeAnewStaysASensorAndLetsBodiesThrough) {
  Node* ground = addBox({512, 500}, 100, 40, BodyType::Static);
  Fixture* f = fixture(ground);
  f->setSensor(true);
  f->setEdge({-50, 0}, {50, 0});
  ASSERT_NE(f->box2d(), nullptr);
  EXPECT_TRUE(f->box2d()->IsSensor());
  EXPECT_FALSE(dropStopsAbove(500));
  f->setSensor(false);
  EXPECT_FALSE(f->box2d()->IsSensor());
  EXPECT_TRUE(dropStopsAbove(500));
}

TEST_F(FixtureReshapeTest, ABodyAsleepOnAShapeThatChangesFallsOntoTheNewShape) {
  Node* ground = addBox({512, 500}, 100, 40, BodyType::Static);
  Node* box = addBox({512, 470}, 20, 20, BodyType::Dynamic);
  steps(240);
  ASSERT_FALSE(body(box)->awake()) << "resting long enough to sleep";
  ASSERT_NEAR(box->position().y, 470, 2);  // Box2D keeps a skin between shapes
  // The box's top side drops from 20 above the origin to the origin itself.
  fixture(ground)->setEdge({-50, 0}, {50, 0});
  steps(120);
  EXPECT_NEAR(box->position().y, 490, 2) << "it rests on the edge, not in the air";
  // And back up: it is pushed out, not left inside the new box.
  fixture(ground)->setBox(100, 40);
  steps(120);
  EXPECT_LT(box->position().y, 481);
}

}  // namespace
}  // namespace quop
