// The constant force: its world force on its object's body every step from the start, at
// the body's point; nothing for an object without a body; its ids through a level file.
#include "mechanics/constant_force.h"

#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class ConstantForceTest : public MechanicsTest {};

TEST_F(ConstantForceTest, ItPushesItsBodyEveryStepFromTheStartAndALevelFileKeepsIt) {
  physicsWorld().setGravity({0, 0});
  Node* pushed = addBox({300, 300}, 20, 20, BodyType::Dynamic);
  Table& r = *add(pushed, GAMEPLAY_CONSTANTFORCE_TYPE, initConstantForceComponent)->extraData();
  r.set("forceX", 0.4);
  r.set("forceY", -0.2);
  r.set("pointY", -0.1);  // above the centre: it turns too
  Node* bodiless = scene->addChild(Node::create("no body"));
  add(bodiless, GAMEPLAY_CONSTANTFORCE_TYPE, initConstantForceComponent);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  Node* box = nodesWith(GAMEPLAY_CONSTANTFORCE_TYPE)[0];
  EXPECT_EQ(comp(box, GAMEPLAY_CONSTANTFORCE_TYPE)->extraData()->getNumber("forceX"), 0.4);
  steps(30);
  EXPECT_EQ(body(box)->linearVelocity(), (Vec2{0, 0})) << "nothing before the start";
  LogCapture log;
  visit(*level, "onStart");
  steps(30);
  Vec2 v1 = body(box)->linearVelocity();
  EXPECT_GT(v1.x, 0);
  EXPECT_LT(v1.y, 0);
  EXPECT_NEAR(v1.y / v1.x, -0.5, 1e-3) << "along the force";
  EXPECT_NE(body(box)->angularVelocity(), 0);
  steps(30);
  EXPECT_NEAR(body(box)->linearVelocity().x, 2 * v1.x, 1e-3 * v1.x) << "every step alike";
  EXPECT_EQ(log.lines().size(), 0u) << "the one without a body is left alone";
  UserComponent& c = *comp(box, GAMEPLAY_CONSTANTFORCE_TYPE);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(c.function("onStart"))), PERM_CONSTANTFORCE_START);
  EXPECT_EQ(p.idOf(Value(c.function("onUpdate"))), PERM_CONSTANTFORCE_UPDATE);
}

}  // namespace
}  // namespace quop::testing
