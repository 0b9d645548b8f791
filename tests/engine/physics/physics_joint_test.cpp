// Joints: kind numbers, revolute and distance joints, replacing, and dying bodies.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

// Joins pairs of bodies and checks the outcome both in the engine's Joint and in Box2D. A Joint is
// a component on a node of its own: it is given its two bodies first, then create() builds the
// Box2D joint and tells whether it could. The component can outlive that joint, which may be
// replaced, destroyed or lost with a body. Anchors are local to their bodies, in hundredths of a
// metre.
class JointTest : public PhysicsTest {
 protected:
  // A joint component on its own object, between the bodies of `a` and `b`.
  Joint* join(Node* a, Node* b) {
    Node* n = scene->addChild(Node::create("joint"));
    auto* j = n->gameObject()->add<Joint>();
    j->setBodyA(body(a));
    j->setBodyB(body(b));
    return j;
  }
  // Goes to metres and back around GetWorldPoint, which applies the body's position and rotation,
  // so anchors of two bodies can be compared after they have turned.
  static Vec2 worldAnchor(Body* b, Vec2 local) {
    b2Vec2 p = b->box2d()->GetWorldPoint(b2Vec2(local.x / 100, local.y / 100));
    return {p.x * 100, p.y * 100};
  }
};

TEST_F(JointTest, KindsAreNumberedAsStoredAndMappedOntoBox2d) {
  struct Case {
    JointKind kind;
    int stored;
    b2JointType box2d;
  } cases[] = {
      {JointKind::None, 0, e_unknownJoint},        {JointKind::Revolute, 1, e_revoluteJoint},
      {JointKind::Prismatic, 2, e_prismaticJoint}, {JointKind::Distance, 3, e_distanceJoint},
      {JointKind::Pulley, 4, e_pulleyJoint},       {JointKind::Mouse, 5, e_mouseJoint},
      {JointKind::Gear, 6, e_gearJoint},           {JointKind::Line, 7, e_wheelJoint},
      {JointKind::Weld, 8, e_weldJoint},           {JointKind::Friction, 9, e_frictionJoint},
  };
  // Each number is checked by itself, so that reordering the enum fails here even if the mapping
  // still agrees with it.
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.kind), c.stored);
    EXPECT_EQ(box2dJointType(c.kind), c.box2d) << c.stored;
  }
  EXPECT_EQ(box2dJointType(static_cast<JointKind>(42)), e_unknownJoint);
  // A difference of 8 spans nine kinds, as many as the table lists after None.
  EXPECT_EQ(static_cast<int>(LAST_JOINT_KIND) - static_cast<int>(FIRST_JOINT_KIND), 8);
}

TEST_F(JointTest, ARevoluteJointHoldsItsAnchorsTogether) {
  Node* pin = addBody({300, 100}, BodyType::Static);
  Node* bob = addBox({400, 100}, 20, 20, BodyType::Dynamic);
  Joint* j = join(pin, bob);
  EXPECT_FALSE(j->initialised());
  // The bob's anchor, 100 to the left of its centre at x 400, falls on the pin's centre at x 300,
  // so the joint starts without any strain.
  ASSERT_TRUE(j->create(JointKind::Revolute, {0, 0}, {-100, 0}));
  EXPECT_EQ(j->kind(), JointKind::Revolute);
  EXPECT_EQ(j->box2d()->GetType(), e_revoluteJoint);
  steps(25);  // swings down like a pendulum
  // On a circle of radius 100 about the pin, y can go from 100 to about 200; past 160 the bob has
  // clearly swung. The tolerances below leave room for the solver's small drift.
  EXPECT_GT(bob->position().y, 160);
  Vec2 a = worldAnchor(body(pin), j->anchorA()), b = worldAnchor(body(bob), j->anchorB());
  EXPECT_NEAR(a.x, b.x, 0.5);
  EXPECT_NEAR(a.y, b.y, 0.5);
  EXPECT_NEAR((bob->position() - pin->position()).length(), 100, 0.5);
}

TEST_F(JointTest, ADistanceJointKeepsTheLengthItWasMadeWith) {
  Node* a = addCircle({200, 100}, 10, BodyType::Dynamic);
  Node* b = addCircle({350, 100}, 10, BodyType::Dynamic);
  addBox({300, 400}, 600, 20, BodyType::Static);
  Joint* j = join(a, b);
  // Empty anchors are the bodies' centres, so the length is taken from their present distance, 350
  // - 200 = 150.
  ASSERT_TRUE(j->create(JointKind::Distance, {}, {}));
  // Throwing one end upwards makes the pair turn as it falls, so the joint has to work to hold its
  // length.
  body(b)->setLinearVelocity({0, -300});
  steps(90);
  EXPECT_NEAR((b->position() - a->position()).length(), 150, 1);
  EXPECT_GT(a->position().y, 200) << "both fell onto the floor";
}

TEST_F(JointTest, CreatingAgainReplacesAndKindsThatCannotBeMadeChangeNothing) {
  Node* a = addBox({100, 100}, 20, 20, BodyType::Static);
  Node* b = addBox({200, 100}, 20, 20, BodyType::Dynamic);
  Joint* j = join(a, b);
  ASSERT_TRUE(j->create(JointKind::Revolute, {}, {}));
  b2Joint* first = j->box2d();
  // Prismatic has a Box2D type in the mapping, yet create() refuses it. The refusal must come
  // before the old joint is touched, hence the same pointer afterwards.
  EXPECT_FALSE(j->create(JointKind::Prismatic, {}, {}));
  EXPECT_EQ(j->box2d(), first);
  EXPECT_EQ(j->kind(), JointKind::Revolute);
  EXPECT_TRUE(j->create(JointKind::Distance, {5, 0}, {-5, 0}));
  EXPECT_EQ(j->box2d()->GetType(), e_distanceJoint);
  EXPECT_EQ(physicsWorld().jointCount(), 1u);
  // An anchor set on a live joint makes it again with the new anchor.
  j->setAnchorB({0, 3});
  EXPECT_EQ(j->box2d()->GetType(), e_distanceJoint);
  // No step has run, so `b` is still at y 100 and its anchor (0, 3) lies at 103 in the world.
  EXPECT_NEAR(j->box2d()->GetAnchorB().y * 100, 103, 1e-3);
  j->destroyJoint();
  EXPECT_FALSE(j->initialised());
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
  // Without a physics joint an anchor is only kept.
  j->setAnchorA({7, 7});
  EXPECT_EQ(j->anchorA(), (Vec2{7, 7}));
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
}

TEST_F(JointTest, AMissingOrRepeatedBodyIsRefusedWithALogLine) {
  Node* a = addBox({100, 100}, 20, 20, BodyType::Static);
  Node* n = scene->addChild(Node::create("joint"));
  auto* j = n->gameObject()->add<Joint>();
  LogCapture log;
  j->setBodyA(body(a));
  EXPECT_FALSE(j->create(JointKind::Revolute, {}, {}));
  EXPECT_TRUE(log.contains("is gone; no joint is made"));
  // With both bodies set, the check for a missing one passes and the check for a repeated one is
  // reached.
  j->setBodyB(body(a));
  EXPECT_FALSE(j->create(JointKind::Revolute, {}, {}));
  EXPECT_TRUE(log.contains("are the same body; no joint is made"));
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
}

TEST_F(JointTest, DestroyingABodyTakesItsFixturesAndJointsWithIt) {
  Node* a = addBox({100, 100}, 20, 20, BodyType::Static);
  Node* b = addBox({200, 100}, 20, 20, BodyType::Dynamic);
  // A second fixture, so that freeing the body has more than one to take along.
  b->gameObject()->add<Fixture>(body(b))->setCircle(5, {0, 20});
  Joint* j = join(a, b);
  // The bodies are swapped, so `b` is body B of one joint and body A of the other, and both ends
  // must be cleared. The joints sit on nodes of their own and can still be read after `b` is
  // freed.
  Joint* k = join(b, a);
  ASSERT_TRUE(j->create(JointKind::Revolute, {}, {}));
  ASSERT_TRUE(k->create(JointKind::Distance, {}, {}));
  size_t bodies = physicsWorld().bodyCount();
  b->parent()->removeChild(b);  // freed at once
  EXPECT_EQ(physicsWorld().bodyCount(), bodies - 1);
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
  EXPECT_FALSE(j->initialised());
  EXPECT_EQ(j->box2d(), nullptr);
  EXPECT_EQ(j->bodyB(), nullptr);
  EXPECT_EQ(k->bodyA(), nullptr);
  EXPECT_EQ(j->bodyA(), body(a));
  EXPECT_FALSE(j->create(JointKind::Revolute, {}, {}));
  steps(5);
}

TEST_F(JointTest, ABodyFreedInsideACallbackTakesItsJointsAfterTheStep) {
  Node* ground = addBox({512, 700}, 1000, 40, BodyType::Static);
  Node* box = addBox({500, 659}, 40, 40, BodyType::Dynamic);
  Node* post = addBox({500, 400}, 10, 10, BodyType::Static);
  Joint* j = join(post, box);
  ASSERT_TRUE(j->create(JointKind::Distance, {}, {}));
  // Box2D's world is locked while it reports contacts, so the body cannot be destroyed right here;
  // it and its joint have to wait until the step is over. `box` dangles from then on.
  fixture(ground)->setBeginContact([&](Fixture&, Fixture& other, ContactPoints, double) {
    if (Node* n = other.node()) n->parent()->removeChild(n);
  });
  steps(1);
  EXPECT_FALSE(j->initialised());
  EXPECT_EQ(physicsWorld().jointCount(), 0u);
  // The ground and the post remain.
  EXPECT_EQ(physicsWorld().bodyCount(), 2u);
  steps(5);
}

}  // namespace
}  // namespace quop
