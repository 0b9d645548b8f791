// The demo impulse: about one random push every 1.5 s (a lift, a push right, or a push left
// twice as often, each 0.8 to 1.2 times 40 newtons); draws go on without a body; its ids.
#include "mechanics/demo_impulse.h"

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

class DemoImpulseTest : public MechanicsTest {};

TEST_F(DemoImpulseTest, ItPushesAboutEveryOneAndAHalfSecondsTheLeftPushTwiceAsOften) {
  physicsWorld().setGravity({0, 0});
  rng().seed(7);
  Node* box = addBox({300, 300}, 100, 100, BodyType::Dynamic);  // one kilogram
  add(box, GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, initImpulseComponent);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  box = nodesWith(GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE)[0];
  visit(*level, "onStart");
  Table& r = *comp(box, GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE)->extraData();
  EXPECT_GE(r.getNumber("waitTime"), 0.5);
  EXPECT_LT(r.getNumber("waitTime"), 2.5);
  int lifts = 0, rights = 0, lefts = 0;
  const int seconds = 600;
  for (int i = 0; i < seconds * 60; ++i) {
    steps(1);
    // One step of a force of 40 x f newtons on a kilogram: 0.8 to 1.2 x 40/60 m/s.
    Vec2 v = body(box)->linearVelocity() / 100;
    if (v.length() > 0) {
      EXPECT_GE(v.length(), 0.8 * 40 / 60 - 1e-6);
      EXPECT_LE(v.length(), 1.2 * 40 / 60 + 1e-6);
      if (v.y < 0 && std::abs(v.x) < 1e-9) ++lifts;
      if (v.x > 0) ++rights;
      if (v.x < 0) ++lefts;
    }
    body(box)->setLinearVelocity({0, 0});
    body(box)->setAngularVelocity(0);
  }
  int pushes = lifts + rights + lefts;
  EXPECT_NEAR(pushes, seconds / 1.5, seconds / 1.5 * 0.1);
  EXPECT_NEAR(lefts, pushes / 2.0, pushes * 0.1);
  EXPECT_NEAR(rights, pushes / 4.0, pushes * 0.1);
  EXPECT_NEAR(lifts, pushes / 4.0, pushes * 0.1);
}

TEST_F(DemoImpulseTest, WithoutABodyItDrawsOnAndItsFunctionsHaveTheirIds) {
  Node* n = scene->addChild(Node::create("no body"));
  UserComponent& c = *add(n, GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, initImpulseComponent);
  EXPECT_TRUE(c.extraData()->empty());
  steps(200);
  EXPECT_FALSE(c.extraData()->getBool("started")) << "nothing before the start";
  c.call("onStart");
  double wait = c.extraData()->getNumber("waitTime");
  steps(1);
  int drawn = 1 + stepsUntil([&] { return c.extraData()->getNumber("elapsedTime") == 0; }, 200);
  EXPECT_NEAR(drawn * FIXED_UPDATE_INTERVAL, wait, FIXED_UPDATE_INTERVAL + 1e-9);
  EXPECT_NE(c.extraData()->getNumber("waitTime"), wait) << "a new wait drawn";
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(c.function("onStart"))), PERM_IMPULSE_START);
  EXPECT_EQ(p.idOf(Value(c.function("onUpdate"))), PERM_IMPULSE_UPDATE);
}

}  // namespace
}  // namespace quop::testing
