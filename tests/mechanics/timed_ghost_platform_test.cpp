// The earlier, timed ghost platform: its cycle from the phase with the fades of its own sprite
// and its children's, waiting for a trigger and restarting on a second one, a platform that
// is passable when play begins, one without a body, and a trigger from inside the physics
// step.
#include "mechanics/timed_ghost_platform.h"

#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace quop::legacy_actor {

using namespace timed_ghost_platform_fields;

namespace {

// A user component type of the tests' own: no component type names the timed platform.
constexpr int TIMED_GHOST_TEST_TYPE = GC_USER_TYPE + 1999;

class TimedGhostPlatformTest : public PhysicsTest {
 protected:
  // The platform with a sprite and (unless asked otherwise) a static body, a child and a
  // grandchild with sprites; initialised, not started.
  UserComponent* makePlatform(bool withBody = true) {
    platform = withBody ? addBox({0, 0}, 100, 20, BodyType::Static)
                        : scene->addChild(Node::create("bodiless"));
    platform->gameObject()->add<Sprite>();
    child = platform->addChild(Node::create("child"));
    child->gameObject()->add<Sprite>();
    grandchild = child->addChild(Node::create("grandchild"));
    grandchild->gameObject()->add<Sprite>()->setAlpha(0.3);
    UserComponent* comp = addUserComponent(*platform->gameObject(), TIMED_GHOST_TEST_TYPE);
    initGhostPlatformComponent(*comp);
    return comp;
  }
  static double alpha(Node* n) { return n->gameObject()->get<Sprite>()->alpha(); }
  bool solid(UserComponent* comp) const { return IS_SOLID.get(*comp->extraData()); }
  bool bodyOn() const { return body(platform)->enabled(); }
  // Steps until `k` steps have passed since the start.
  void stepTo(int k) {
    steps(k - stepped);
    stepped = k;
  }

  Node* platform = nullptr;
  Node* child = nullptr;
  Node* grandchild = nullptr;
  int stepped = 0;
};

struct CyclePoint {
  int step;  // fixed steps after "onStart"
  bool solid;
  double alpha;
};

TEST_F(TimedGhostPlatformTest, ItCyclesFromItsPhaseSolidFadingPassableAndBackWithItsChildren) {
  UserComponent* comp = makePlatform();
  const Table& r = *comp->extraData();
  for (const Field<Value>* f : {&SOLID_PERIOD, &GHOST_PERIOD, &TRANS_PERIOD, &PHASE}) {
    auto param = f->get(r).asInstanceOf<UserDataDesc>();
    ASSERT_TRUE(param) << f->name << " is a typed number";
    EXPECT_EQ(param->getStep(), PARAMETER_STEP);
  }
  EXPECT_EQ(paramNumber(r, SOLID_PERIOD.name), 1.25);
  EXPECT_EQ(paramNumber(r, GHOST_PERIOD.name), 0.75);
  EXPECT_EQ(paramNumber(r, TRANS_PERIOD.name), 0.1);
  EXPECT_EQ(paramNumber(r, PHASE.name), 0.75);
  // With the initial values, 0.75 s into its solid time at the start: e = 0.75 + step / 60.
  const CyclePoint cycle[] = {
      {0, true, 1},       // e 0.75
      {12, true, 1},      // e 0.95
      {27, true, 0.5},    // e 1.2, fading out
      {31, false, 0},     // e 1.27, passable
      {60, false, 0},     // e 1.75
      {72, false, 0.5},   // e 1.95, fading in
      {76, true, 1},      // e 2.02: solid again, one cycle on
      {147, true, 0.5},   // one cycle of 2 s later than step 27
      {151, false, 0},    //                          ... step 31
      {192, false, 0.5},  //                          ... step 72
      {196, true, 1},     //                          ... step 76
  };
  comp->call("onStart");
  for (const CyclePoint& p : cycle) {
    SCOPED_TRACE(::testing::Message() << "step " << p.step);
    stepTo(p.step);
    EXPECT_EQ(solid(comp), p.solid);
    EXPECT_EQ(bodyOn(), p.solid);
    EXPECT_NEAR(alpha(platform), p.alpha, 1e-6);
    EXPECT_NEAR(alpha(child), p.alpha, 1e-6);
    EXPECT_FLOAT_EQ(alpha(grandchild), 0.3f) << "only direct children fade";
  }
}

TEST_F(TimedGhostPlatformTest,
       WaitingForATriggerItStaysSolidAndASecondTriggerRestartsItAtThePhase) {
  UserComponent* comp = makePlatform();
  NEED_TRIGGER.set(*comp->extraData(), true);
  comp->call("onStart");
  steps(300);
  EXPECT_FALSE(STARTED.get(*comp->extraData()));
  EXPECT_TRUE(solid(comp));
  EXPECT_TRUE(bodyOn());
  EXPECT_EQ(alpha(platform), 1);
  comp->call("onAction");
  EXPECT_EQ(ELAPSED_TIME.get(*comp->extraData()), 0.75);
  steps(40);
  EXPECT_FALSE(solid(comp)) << "past its solid time";
  comp->call("onAction");
  EXPECT_EQ(ELAPSED_TIME.get(*comp->extraData()), 0.75) << "back at the phase";
  // Passable when triggered again, it stays so until that cycle ends (e over 2.0).
  EXPECT_FALSE(solid(comp));
  steps(74);
  EXPECT_FALSE(solid(comp));
  steps(2);
  EXPECT_TRUE(solid(comp));
  EXPECT_TRUE(bodyOn());
}

TEST_F(TimedGhostPlatformTest, APlatformPassableWhenPlayBeginsStaysSoUntilTheEndOfThatCycle) {
  UserComponent* comp = makePlatform();
  comp->call("onStart");
  steps(45);  // e 1.5
  ASSERT_FALSE(solid(comp));
  comp->call("onStart");
  EXPECT_FALSE(solid(comp)) << "the start resets the clock, not the solidity";
  EXPECT_FALSE(bodyOn());
  EXPECT_EQ(alpha(platform), 0);
  steps(74);  // e 1.98
  EXPECT_FALSE(solid(comp));
  steps(2);
  EXPECT_TRUE(solid(comp));
}

TEST_F(TimedGhostPlatformTest, WithoutABodyOnlyItsPictureCyclesAndItSaysSoOnce) {
  LogCapture log;
  UserComponent* comp = makePlatform(/*withBody=*/false);
  comp->call("onStart");
  steps(27);
  EXPECT_NEAR(alpha(platform), 0.5, 1e-6);
  steps(4);
  EXPECT_FALSE(solid(comp));
  EXPECT_EQ(alpha(platform), 0);
  steps(45);
  EXPECT_TRUE(solid(comp));
  EXPECT_EQ(alpha(platform), 1);
  steps(240);
  EXPECT_EQ(log.count("has no body"), 1u);
}

TEST_F(TimedGhostPlatformTest, ATriggerFromInsideThePhysicsStepSwitchesTheBodyOnceTheWorldIsFree) {
  UserComponent* comp = makePlatform();
  NEED_TRIGGER.set(*comp->extraData(), true);
  setParameter(*comp->extraData(), PHASE, Value(1.5));
  comp->call("onStart");
  {
    PhysicsWorld::Busy busy(physicsWorld());
    comp->call("onAction");
    EXPECT_FALSE(solid(comp));
    EXPECT_EQ(alpha(platform), 0);
    EXPECT_TRUE(bodyOn()) << "the body waits for the world";
  }
  EXPECT_FALSE(bodyOn());
}

}  // namespace
}  // namespace quop::legacy_actor
