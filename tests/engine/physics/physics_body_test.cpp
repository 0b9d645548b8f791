// Bodies in the physics world: falling, following their nodes, write-back, switches.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/user_component.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop {
namespace {

// Exercises bodies through short scenes: a test adds boxes, advances time with steps, and compares
// the node's place with the body's and sometimes with Box2D's own object. Motion flows both ways,
// since a step moves bodies and writes their places back to the nodes, while setting a node's
// position moves its body without waiting for a step. The expected numbers rest on three
// conventions: y grows downwards, sixty steps make one second, and 100 world units are one Box2D
// metre. BodyTest adds nothing to PhysicsTest, which supplies the scene and the helpers.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, BoxFallingOntoStaticGroundLandsAndRests) {
  addBox({512, 700}, 1000, 40, BodyType::Static);  // top at 680
  Node* box = addBox({500, 300}, 40, 40, BodyType::Dynamic);
  steps(30);
  EXPECT_GT(box->position().y, 320) << "falls";
  // Five seconds in total, enough for the fall and for the spell of stillness Box2D waits for
  // before it puts a body to sleep.
  steps(270);
  Body* b = body(box);
  // A position is the box's centre, so it rests half its height above the ground's top: 680 - 20 =
  // 660.
  EXPECT_NEAR(box->position().y, 660, 2.5);  // resting on the ground, within Box2D's skin
  EXPECT_NEAR(box->position().x, 500, 0.5);
  EXPECT_NEAR(box->transform()->rotation(), 0, 1e-3);
  EXPECT_NEAR(b->linearVelocity().y, 0, 1);
  EXPECT_FALSE(b->awake()) << "a body at rest falls asleep";
  EXPECT_NEAR(b->position().y, box->position().y, 1e-3) << "the node follows its body";
}

TEST_F(BodyTest, WriteBackConvertsIntoATransformedParentsSpace) {
  Node* parent = scene->addChild(Node::create("turned"));
  parent->setPosition({300, 100});
  parent->transform()->setRotation(std::numbers::pi / 2);  // parent x points down the world
  // A quarter turn maps the parent's x onto the world's y, so local (50, 0) lands at (300, 100 +
  // 50) = (300, 150).
  Node* box = addBox({50, 0}, 20, 20, BodyType::Dynamic, parent);
  Body* b = body(box);
  EXPECT_NEAR(b->position().x, 300, 1e-3);
  EXPECT_NEAR(b->position().y, 150, 1e-3);
  EXPECT_NEAR(b->angle(), std::numbers::pi / 2, 1e-6);
  steps(30);
  Vec2 world = box->worldPosition();
  EXPECT_GT(b->position().y, 160);
  EXPECT_NEAR(world.x, b->position().x, 1e-2);
  EXPECT_NEAR(world.y, b->position().y, 1e-2);
  // Falling down the world is moving along the parent's x.
  EXPECT_GT(box->position().x, 60);
  EXPECT_NEAR(box->position().y, 0, 1e-2);
  // The node stores its rotation relative to the parent: the body's pi / 2 less the parent's pi /
  // 2 leaves 0.
  EXPECT_NEAR(box->transform()->rotation(), 0, 1e-4);
}

TEST_F(BodyTest, WriteBackKeepsTheRotationAnchor) {
  Node* box = addBox({200, 200}, 20, 20, BodyType::Kinematic);
  // With an anchor off the origin, position and rotation have to be written back together, or the
  // node's world position would part from the body's as it turns.
  box->transform()->setAnchor({10, 0});
  body(box)->setAngularVelocity(std::numbers::pi);
  steps(30);  // half a turn a second, for half a second
  EXPECT_NEAR(body(box)->angle(), std::numbers::pi / 2, 1e-3);
  Vec2 world = box->worldPosition();
  EXPECT_NEAR(world.x, body(box)->position().x, 1e-2);
  EXPECT_NEAR(world.y, body(box)->position().y, 1e-2);
}

constexpr int kMover = GC_USER_TYPE + 71;

TEST_F(BodyTest, ADynamicBodyDrivenByCodeGoesExactlyWhereTheCodePutsIt) {
  // The way an actor moves its own body: its update sets the node every step.
  Node* walker = addBox({100, 300}, 50, 70, BodyType::Dynamic);
  auto* mover = addUserComponent(*walker->gameObject(), kMover);
  // The update gets its component as argument 0 and moves that component's node by 2 units a step,
  // so 60 steps take x from 100 to 100 + 60 * 2 = 220.
  const Function* step = functions().define("test.mover", [](CallArgs a) {
    Node* n = arg(a, 0).asComponent()->node();
    n->setPosition(n->position() + Vec2{2, 0});
    return Value();
  });
  mover->setUpdateFunction(step);
  steps(60);
  EXPECT_NEAR(walker->position().x, 220, 1e-6);
  EXPECT_NEAR(walker->position().y, 300, 1e-6) << "no fall of its own";
  EXPECT_NEAR(body(walker)->position().x, 220, 1e-2);
  // Placing the node stops its body, so neither gravity nor the 2 units a step, which would amount
  // to 120 a second, may build up as velocity.
  EXPECT_LT(body(walker)->linearVelocity().length(), 20) << "no speed piles up";
}

TEST_F(BodyTest, PlacingANodeTeleportsItsBodyAtRest) {
  // Without gravity the velocities set below are the sole source of motion, which keeps the
  // distances exact.
  physicsWorld().setGravity({0, 0});
  Node* box = addBox({100, 100}, 20, 20, BodyType::Dynamic);
  body(box)->setLinearVelocity({300, 0});
  body(box)->setAngularVelocity(2);
  steps(10);
  // 300 units a second is 5 a step, so ten steps lead from 100 to 150.
  EXPECT_NEAR(box->position().x, 150, 0.5);
  box->setPosition({400, 50});
  // Checked with no step in between: the body has already moved and lost both velocities.
  EXPECT_NEAR(body(box)->position().x, 400, 1e-3);
  EXPECT_NEAR(body(box)->position().y, 50, 1e-3);
  EXPECT_EQ(body(box)->linearVelocity(), (Vec2{0, 0}));
  EXPECT_EQ(body(box)->angularVelocity(), 0);
  body(box)->setLinearVelocity({0, 60});  // velocities given after the teleport stay
  // One unit a step at speed 60, but the first step after the teleport does not move the body, so
  // 59 steps count: 50 + 59 = 109.
  steps(60);
  // The step right after the teleport leaves a dynamic body where the code put it.
  EXPECT_NEAR(box->position().y, 109, 0.5);
}

TEST_F(BodyTest, BodiesFollowWhenAnAncestorMovesOrTheirNodeChangesParent) {
  Node* holder = scene->addChild(Node::create("holder"));
  Node* other = scene->addChild(Node::create("other"));
  other->setPosition({1000, 0});
  Node* post = addBox({10, 20}, 10, 10, BodyType::Static, holder);
  holder->setPosition({100, 100});
  // Parent place plus local place: (100 + 10, 100 + 20). With scale 2 below, the local part
  // doubles, giving (100 + 20, 100 + 40).
  EXPECT_NEAR(body(post)->position().x, 110, 1e-3);
  EXPECT_NEAR(body(post)->position().y, 120, 1e-3);
  holder->transform()->setScale(2);
  EXPECT_NEAR(body(post)->position().x, 120, 1e-3);
  EXPECT_NEAR(body(post)->position().y, 140, 1e-3);
  // The node keeps its local (10, 20) under the new parent at (1000, 0), so the body jumps to
  // (1010, 20) instead of holding its world place.
  post->reparent(other);
  EXPECT_NEAR(body(post)->position().x, 1010, 1e-3);
  EXPECT_NEAR(body(post)->position().y, 20, 1e-3);
}

TEST_F(BodyTest, TheWorldDoesNotStepWhilePausedOrSwitchedOff) {
  struct Case {
    const char* name;
    void (*stop)();
    void (*go)();
  } cases[] = {
      {"paused", [] { director().pause(); }, [] { director().resume(); }},
      {"off", [] { physicsWorld().setEnabled(false); }, [] { physicsWorld().setEnabled(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* box = addBox({100, 100}, 20, 20, BodyType::Dynamic);
    c.stop();
    steps(30);
    // Compared exactly, because a world that does not step must not move the box even by a
    // rounding error.
    EXPECT_EQ(box->position().y, 100);
    EXPECT_EQ(body(box)->position().y, 100);
    c.go();
    steps(30);
    EXPECT_GT(box->position().y, 110);
    // Released and stepped once so that the next case starts without this box.
    box->release();
    steps(1);
  }
}

TEST_F(BodyTest, VelocitiesAreInWorldUnitsPerSecond) {
  // Gravity does not act on a kinematic body, so after one second the box has moved by exactly its
  // velocity, (100, -50), and turned by pi.
  Node* box = addBox({0, 0}, 20, 20, BodyType::Kinematic);
  body(box)->setLinearVelocity({100, -50});
  body(box)->setAngularVelocity(std::numbers::pi);
  steps(60);
  EXPECT_NEAR(box->position().x, 100, 0.1);
  EXPECT_NEAR(box->position().y, -50, 0.1);
  EXPECT_NEAR(box->transform()->rotation(), std::numbers::pi, 1e-3);
  EXPECT_NEAR(body(box)->linearVelocity().x, 100, 1e-3);
}

TEST_F(BodyTest, ForcesAndImpulsesUsePhysicsUnits) {
  // Impulses are newton seconds and forces newtons, while velocities read back in world units. On
  // one kilogram an impulse of 2 gives 2 m/s, or 200 units a second; a force of 60 held for a
  // sixtieth of a second gives 1 m/s, or 100.
  physicsWorld().setGravity({0, 0});
  // A 100 x 100 box of density 1 weighs one kilogram.
  struct Case {
    const char* name;
    void (*push)(Body&);
    double vx;  // world units per second after one step
  } cases[] = {
      {"impulse at the centre",
       [](Body& b) {
         b.applyLinearImpulseToCenter({2, 0});
       },
       200},
      {"impulse at the origin",
       [](Body& b) {
         b.applyLinearImpulse({2, 0}, {0, 0});
       },
       200},
      {"force for one step",
       [](Body& b) {
         b.applyForceToCenter({60, 0});
       },
       100},
      {"force at the origin",
       [](Body& b) {
         b.applyForce({60, 0}, {0, 0});
       },
       100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The box sits on the world origin, so a push at point (0, 0) goes through its centre and must
    // match the variants that name no point.
    Node* box = addBox({0, 0}, 100, 100, BodyType::Dynamic);
    EXPECT_NEAR(body(box)->mass(), 1, 1e-6);
    c.push(*body(box));
    steps(1);
    EXPECT_NEAR(body(box)->linearVelocity().x, c.vx, 0.01);
    box->release();
    director().commitReleases();
  }
  // Pushed off its centre, the box also turns.
  Node* box = addBox({0, 0}, 100, 100, BodyType::Dynamic);
  // The point is in metres too, 30 units above the centre. That makes an angular impulse of 0.3
  // against a moment of inertia of 1/6 for this square, hence about 1.8 radians a second.
  body(box)->applyLinearImpulse({1, 0}, {0, -0.3});
  steps(1);
  EXPECT_GT(std::abs(body(box)->angularVelocity()), 0.1);
}

TEST_F(BodyTest, DisabledBodiesAndBodiesOfDisabledNodesTakeNoPart) {
  Node* box = addBox({100, 100}, 20, 20, BodyType::Dynamic);
  body(box)->setEnabled(false);
  steps(20);
  EXPECT_EQ(box->position().y, 100);
  EXPECT_FALSE(body(box)->box2d()->IsEnabled());
  body(box)->setEnabled(true);
  box->setEnabled(false);
  // Box2D's flag combines the body's own switch with the state of its node, so turning the node
  // off clears it while enabled() stays true.
  EXPECT_FALSE(body(box)->box2d()->IsEnabled());
  EXPECT_TRUE(body(box)->enabled()) << "its own switch is untouched";
  box->setEnabled(true);
  EXPECT_TRUE(body(box)->box2d()->IsEnabled());
  // Moved under a disabled parent.
  Node* off = scene->addChild(Node::create("off"));
  off->setEnabled(false);
  box->reparent(off);
  // The node's own switch is still on here; the disabled parent alone takes the body out.
  EXPECT_FALSE(body(box)->box2d()->IsEnabled());
}

TEST_F(BodyTest, PositionsAndSpeedsThatAreNotNumbersAreRefused) {
  const double nan = std::nan("");
  Node* box = addBox({100, 100}, 20, 20, BodyType::Dynamic);
  LogCapture log;
  box->setPosition({nan, 5});
  body(box)->setLinearVelocity({nan, 0});
  body(box)->setAngularVelocity(INFINITY);
  body(box)->applyForceToCenter({0, nan});
  body(box)->applyLinearImpulse({1, 0}, {nan, 0});
  // One message for each of the five calls above. Infinity is refused like a NaN, and so is an
  // impulse whose point, not its vector, is bad.
  EXPECT_EQ(log.count("not a number"), 5u);
  EXPECT_EQ(body(box)->box2d()->GetPosition().x, 1.0f) << "the body keeps its place";
  steps(5);
  EXPECT_TRUE(std::isfinite(body(box)->position().y));
  // A body made where its node is not a number stays out until the node is placed.
  Node* lost = scene->addChild(Node::create("lost"));
  // The bad position is set before the body is added, so the body has no valid place to enter the
  // world at.
  lost->setPosition({nan, nan});
  auto* b = lost->gameObject()->add<Body>();
  EXPECT_FALSE(b->inWorld());
  lost->setPosition({10, 10});
  EXPECT_TRUE(b->inWorld());
  EXPECT_NEAR(b->position().x, 10, 1e-3);
}

TEST_F(BodyTest, ATypeNumberOutsideTheThreeIsRefused) {
  Node* box = addBox({0, 0}, 20, 20, BodyType::Kinematic);
  LogCapture log;
  body(box)->setType(static_cast<BodyType>(7));
  EXPECT_TRUE(log.contains("is not static (0), kinematic (1) or dynamic (2)"));
  // A refused type leaves both the component's value and Box2D's body as they were.
  EXPECT_EQ(body(box)->type(), BodyType::Kinematic);
  EXPECT_EQ(body(box)->box2d()->GetType(), b2_kinematicBody);
}

TEST_F(BodyTest, ABodyThatOutlivesAnEngineResetLetsGoOfTheOldWorld) {
  // The test owns this node and does not add it to the scene, so it outlives the reset while the
  // world its body was in does not.
  auto kept = Node::create("kept");
  kept->gameObject()->add<Body>()->setType(BodyType::Dynamic);
  resetEngine();
  EXPECT_EQ(physicsWorld().bodyCount(), 0u);
  EXPECT_FALSE(body(kept.get())->inWorld());
  kept->setPosition({5, 5});  // placed again: back in the new world
  EXPECT_TRUE(body(kept.get())->inWorld());
  EXPECT_EQ(physicsWorld().bodyCount(), 1u);
}

TEST_F(BodyTest, RemovingABodyTakesItOutOfTheWorldAndLeavesItsFixturesInert) {
  Node* box = addBox({0, 0}, 20, 20, BodyType::Dynamic);
  size_t before = physicsWorld().bodyCount();
  // removeComponent hands the component over, so the body still exists here, merely out of the
  // world. The fixture is checked in that state first, and again once reset() has destroyed the
  // body.
  auto removed = box->gameObject()->removeComponent(body(box));
  EXPECT_EQ(physicsWorld().bodyCount(), before - 1);
  Fixture* f = fixture(box);
  EXPECT_FALSE(f->inWorld());
  removed.reset();
  EXPECT_EQ(f->body(), nullptr);
  f->setBox(30, 30);  // nothing to put it on
  EXPECT_FALSE(f->inWorld());
  steps(2);
}

}  // namespace
}  // namespace quop
