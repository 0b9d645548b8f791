// The ghost platform: its start state shown from the camera tour on; turning solid or back
// into a ghost with its bodies, its children, their responders (a nested ghost platform
// passing the call on) and its art; the call made inside a contact callback reaching the
// physics world once it is free.
#include "mechanics/ghost_platform.h"

#include <box2d/box2d.h>

#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

class GhostPlatformTest : public TriggerTest {
 protected:
  UserComponent* ghost(Node* n) { return comp(n, GAMEPLAY_GHOSTPLATFORM_TYPE); }
  // Whether Box2D has the body in its world.
  static bool solidInWorld(Node* n) {
    Body* b = body(n);
    return b && b->box2d() && b->box2d()->IsEnabled();
  }
  static std::string art(Node* n) { return n->gameObject()->get<BitmapSource>()->descFilename(); }
  // A child with a body of its own and a recording responder below it.
  Node* addChildWithResponder(Node* parent) {
    Node* child = addBox({0, -30}, 20, 20, BodyType::Static, parent);
    Node* below = child->addChild(Node::create("responder"));
    UserComponent* c = addUserComponent(*below->gameObject(), GAMEPLAY_HITTRIGGER_TYPE);
    c->setFunction("onTriggerOn", functions().find("test.onTriggerOn"));
    c->setFunction("onTriggerOff", functions().find("test.onTriggerOff"));
    return child;
  }
};

TEST_F(GhostPlatformTest, ItShowsItsStartStateFromTheCameraTourOn) {
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "starts solid" : "starts a ghost");
    Node* n = addGhostPlatform({300, 300}, solid);
    Node* child = addChildWithResponder(n);
    for (const char* visitName : {"onPreStart", "onStart"}) {
      SCOPED_TRACE(visitName);
      forgetTold();
      visit(*n, visitName);
      steps(1);
      EXPECT_EQ(solidInWorld(n), solid);
      EXPECT_EQ(child->enabled(), solid);
      EXPECT_EQ(solidInWorld(child), solid);
      EXPECT_TRUE(n->enabled()) << "its own node stays, showing its ghost art";
      EXPECT_EQ(art(n), solid ? "data/gfx/triggerghostplatform_unlocked.yaml"
                              : "data/gfx/triggerghostplatform_locked.yaml");
      EXPECT_EQ(told(), (std::vector<std::string>{solid ? "on" : "off"}));
    }
    n->release();
    steps(1);
  }
}

TEST_F(GhostPlatformTest, TurningSolidReachesEveryChildAndANestedGhostPassesItOn) {
  Node* outer = addGhostPlatform({300, 300});
  Node* inner = addGhostPlatform({0, -60}, false, outer);
  addChildWithResponder(inner);
  visit(*scene, "onStart");
  steps(1);
  forgetTold();
  ghost(outer)->call("onTriggerOn");
  steps(1);
  EXPECT_TRUE(solidInWorld(outer));
  EXPECT_TRUE(solidInWorld(inner));
  // Once from the outer platform's walk of the inner one's subtree, once from the inner one.
  EXPECT_EQ(told(), (std::vector<std::string>{"on", "on"}));
  EXPECT_EQ(art(inner), "data/gfx/triggerghostplatform_unlocked.yaml");
  forgetTold();
  ghost(outer)->call("onTriggerOn");  // again: all of it again
  EXPECT_EQ(told().size(), 2u);
  forgetTold();
  ghost(outer)->call("onTriggerOff");
  steps(1);
  EXPECT_FALSE(solidInWorld(outer));
  EXPECT_FALSE(inner->enabled());
  EXPECT_EQ(told(), (std::vector<std::string>{"off", "off"}));
  EXPECT_EQ(art(outer), "data/gfx/triggerghostplatform_locked.yaml");
}

TEST_F(GhostPlatformTest, AskedInsideAContactCallbackTheWorldChangesOnceItIsFree) {
  Node* n = addGhostPlatform({300, 300});
  visit(*scene, "onStart");
  Node* toucher = addBox({0, 0}, 10, 10, BodyType::Dynamic);
  steps(1);
  bool busyInside = false, enabledInside = true;
  Node* sensor = addBox({0, 0}, 30, 30, BodyType::Static);
  fixture(sensor)->setSensor(true);
  fixture(sensor)->setBeginContact([&](Fixture&, Fixture&, ContactPoints, double) {
    ghost(n)->call("onTriggerOn");
    busyInside = physicsWorld().busy();
    enabledInside = solidInWorld(n);
  });
  steps(1);
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(enabledInside) << "not changed under the contact's feet";
  EXPECT_TRUE(solidInWorld(n)) << "done once the world was free";
  EXPECT_NE(toucher, nullptr);
}

}  // namespace
}  // namespace quop::testing
