// Nodes, game objects, handles and the named-function visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// The component type the probes share. It has to lie in the user range, as addUserComponent gives
// null for a type below GC_USER_TYPE.
constexpr int kProbe = GC_USER_TYPE + 7;

// The fixture records which nodes a named function reaches. Tests build a tree with addProbed(),
// run visit() over it and compare the trace; those about updates and release hand the tree to the
// director and run steps instead. The optional onProbe hook lets a test change the tree in the
// middle of a visit.
class SceneGraphTest : public EngineTest {
 protected:
  // Every call of "probe" appends the node's name to `trace`.
  void SetUp() override {
    EngineTest::SetUp();
    trace.clear();
    probe = functions().define("test.probe", [this](CallArgs a) {
      auto* c = arg(a, 0).asComponent();
      // The name is stored before the hook runs, because the hook may free this very node. Nothing
      // here touches the component afterwards.
      trace.push_back(c->node()->name());
      if (onProbe) onProbe(*c->node());
      return Value();
    });
  }
  // The parent owns the new node, so the returned pointer is good only while the node stays in the
  // tree.
  Node* addProbed(Node& parent, const std::string& name) {
    Node* n = parent.addChild(Node::create(name));
    addUserComponent(*n->gameObject(), kProbe)->setFunction("probe", probe);
    return n;
  }
  std::vector<std::string> trace;
  std::function<void(Node&)> onProbe;
  const Function* probe = nullptr;
};

TEST_F(SceneGraphTest, VisitGoesNodeBeforeChildrenInChildOrder) {
  auto root = Node::create("root");
  addUserComponent(*root->gameObject(), kProbe)->setFunction("probe", probe);
  Node* a = addProbed(*root, "a");
  addProbed(*a, "a1");
  addProbed(*a, "a2");
  addProbed(*root, "b");
  visit(*root, "probe");
  EXPECT_EQ(trace, (std::vector<std::string>{"root", "a", "a1", "a2", "b"}));
  trace.clear();
  // A name that no component carries is not an error; the visit just calls nothing.
  visit(*root, "no-such-function");
  EXPECT_TRUE(trace.empty());
}

TEST_F(SceneGraphTest, VisitSkipsWhatDiesAndIgnoresWhatIsAddedDuringIt) {
  auto root = Node::create("root");
  Node* a = addProbed(*root, "a");
  addProbed(*a, "a1");
  addProbed(*root, "b");
  addProbed(*root, "c");
  onProbe = [&](Node& n) {
    if (n.name() == "a") {
      addProbed(*root, "late");           // added during the visit: not visited
      // "late" was appended behind a, b and c, so index 2 is still "c". The returned owner is
      // dropped, which frees the node while the visit is running.
      root->removeChild(root->child(2));  // "c" freed at once: skipped
      addProbed(n, "a-child-late");       // also not visited
    }
  };
  visit(*root, "probe");
  // "a1" was in the tree when the visit began, so it is still reached after its parent's function
  // changed the tree.
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "a1", "b"}));
}

TEST_F(SceneGraphTest, VisitSurvivesAFunctionThatFreesItsOwnNode) {
  auto root = Node::create("root");
  Node* a = addProbed(*root, "a");
  // Two components on one node: the first frees the node, the second must not run.
  addUserComponent(*a->gameObject(), kProbe)->setFunction("probe", probe);
  addProbed(*a, "a1");
  addProbed(*root, "b");
  onProbe = [&](Node& n) {
    // Frees the node whose function is running. The visit must not touch the node, its second
    // component or its child "a1" after this call returns.
    if (n.name() == "a") root->removeChild(&n);
  };
  visit(*root, "probe");
  // A second "a" would mean that the other component still ran, and "a1" that the freed subtree
  // was entered.
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SceneGraphTest, HandlesReadEmptyOnceTheirObjectIsGone) {
  auto root = Node::create("root");
  Node* child = root->addChild(Node::create("child"));
  Handle<Node> hn(child);
  Handle<GameObject> hgo(child->gameObject());
  Handle<Component> htr(child->transform());
  // A handle to the base type, made from another handle, has to notice the loss as well.
  Handle<EngineObject> hbase(hn);
  Value asValue(child);
  ASSERT_TRUE(hn && hgo && htr && hbase);
  EXPECT_EQ(asValue.asNode(), child);

  root->removeChild(child);  // the returned owner frees the subtree at once
  EXPECT_FALSE(hn);
  EXPECT_FALSE(hgo);
  EXPECT_FALSE(htr);
  EXPECT_FALSE(hbase);
  EXPECT_EQ(asValue.asNode(), nullptr);
  EXPECT_TRUE(asValue.isObject());  // still a reference, to nothing
}

TEST_F(SceneGraphTest, ReleaseInsideACallbackWaitsForTheEndOfTheStep) {
  auto scene = Node::create("scene");
  Node* doomed = addProbed(*scene, "doomed");
  addProbed(*doomed, "doomed-child");
  addProbed(*scene, "after");
  Handle<Node> h(doomed);
  // Only ownership moves to the director. The node stays where it is, so `doomed` remains usable
  // until its release is carried out.
  director().replaceScene(std::move(scene));
  steps(1);

  // The update function releases its own node; the rest of the step still sees it.
  auto* uc = doomed->gameObject()->userComponents().front();
  int updatesSeenAfterRelease = 0;
  uc->setUpdateFunction(functions().define("test.selfRelease", [&](CallArgs a) {
    Node* n = arg(a, 0).asComponent()->node();
    n->release();
    n->release();  // twice is harmless
    return Value();
  }));
  // Added after the releasing component on the same node, so in the same step it runs second and
  // finds the release pending.
  addUserComponent(*doomed->gameObject(), kProbe)
      ->setUpdateFunction(functions().define("test.count", [&](CallArgs a) {
        if (arg(a, 0).asComponent()->node()->releasePending()) ++updatesSeenAfterRelease;
        return Value();
      }));
  steps(1);
  // Exactly one: the node was still updated in the step that released it, and was gone before
  // another.
  EXPECT_EQ(updatesSeenAfterRelease, 1);
  EXPECT_FALSE(h) << "freed at the end of the step";
  ASSERT_NE(director().currentScene(), nullptr);
  // "doomed-child" went with its parent, so only "after" is left.
  EXPECT_EQ(director().currentScene()->childCount(), 1u);
  EXPECT_EQ(director().currentScene()->child(0)->name(), "after");
}

TEST_F(SceneGraphTest, ANamedOnUpdateRunsRightAfterTheUpdateFunctionEachStep) {
  auto scene = Node::create("scene");
  std::vector<std::string> order;
  auto note = [&order](const char* what) {
    return [&order, what](CallArgs a) {
      EXPECT_NE(arg(a, 0).asComponent(), nullptr);
      order.push_back(what);
      return Value();
    };
  };
  UserComponent* both = addUserComponent(*scene->addChild(Node::create())->gameObject(), kProbe);
  both->setUpdateFunction(functions().define("test.slot", note("slot")));
  both->setFunction("onUpdate", functions().define("test.named", note("named")));
  // This component has no update function, which shows that a named onUpdate does not depend on
  // one.
  addUserComponent(*scene->addChild(Node::create())->gameObject(), kProbe)
      ->setFunction("onUpdate", functions().define("test.namedOnly", note("named only")));
  director().replaceScene(std::move(scene));
  steps(2);
  // The two functions of a component run back to back before the next node gets its turn, and both
  // steps give the same order.
  EXPECT_EQ(order, (std::vector<std::string>{"slot", "named", "named only", "slot", "named",
                                             "named only"}));
  order.clear();
  director().pause();
  steps(1);
  EXPECT_TRUE(order.empty()) << "neither runs in a paused world";
  // The functions write to the local list, so their definitions are taken away before it goes out
  // of scope.
  for (const char* name : {"test.slot", "test.named", "test.namedOnly"})
    functions().define(name, nullptr);
}

TEST_F(SceneGraphTest, DisabledSubtreeIsNotUpdated) {
  auto scene = Node::create("scene");
  Node* off = scene->addChild(Node::create("off"));
  Node* inner = off->addChild(Node::create("inner"));
  int updates = 0;
  addUserComponent(*inner->gameObject(), kProbe)
      ->setUpdateFunction(functions().define("test.countUpdates", [&](CallArgs) {
        ++updates;
        return Value();
      }));
  director().replaceScene(std::move(scene));
  steps(2);
  EXPECT_EQ(updates, 2);
  off->setEnabled(false);
  // The node itself was never switched off; the answer comes from its disabled parent.
  EXPECT_FALSE(inner->enabledInTree());
  steps(3);
  EXPECT_EQ(updates, 2);
  off->setEnabled(true);
  steps(1);
  // One step adds one update. The three steps spent disabled are not made up.
  EXPECT_EQ(updates, 3);
}

TEST_F(SceneGraphTest, TransformChainConvertsBetweenSpaces) {
  auto root = Node::create("root");
  root->setPosition({100, 50});
  root->transform()->setScale(2);
  Node* child = root->addChild(Node::create("child"));
  child->setPosition({10, 0});
  child->transform()->setRotation(M_PI / 2);  // y down: x axis turns to +y
  // The child turns (5, 0) into (0, 5) and moves it to (10, 5). The root doubles that to (20, 10)
  // and moves it to (120, 60).
  Vec2 w = child->localToWorld({5, 0});
  EXPECT_NEAR(w.x, 120, 1e-9);
  EXPECT_NEAR(w.y, 60, 1e-9);
  Vec2 back = child->worldToLocal(w);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  EXPECT_NEAR(child->localToWorldRotation(0), M_PI / 2, 1e-9);
  // A direction is turned and scaled but not moved: (1, 0) becomes (0, 1), then (0, 2). Its length
  // is not brought back to 1.
  Vec2 d = child->localToWorldDirection({1, 0});
  EXPECT_NEAR(d.x, 0, 1e-9);
  EXPECT_NEAR(d.y, 2, 1e-9);

  // Rotation about an anchor keeps the anchor in place.
  auto pivot = Node::create("pivot");
  pivot->transform()->setAnchor({10, 10});
  pivot->transform()->setRotation(1.234);
  Vec2 a = pivot->localToWorld({10, 10});
  EXPECT_NEAR(a.x, 10, 1e-9);
  EXPECT_NEAR(a.y, 10, 1e-9);
}

TEST_F(SceneGraphTest, DrawOrderIsZThenChildOrder) {
  struct Case {
    std::vector<std::pair<const char*, int>> children;  // name and z, in child order
    const char* order;
  };
  // In the first case b (-1) and d (0) come first, then a and c, which tie at 2 and keep their
  // child order. The third case is all ties, so "cab" shows that names play no part.
  const std::vector<Case> cases = {
      {{{"a", 2}, {"b", -1}, {"c", 2}, {"d", 0}}, "bdac"},
      {{{"b", -1}, {"d", 0}, {"a", 2}, {"c", 2}}, "bdac"},  // already in z order
      {{{"c", 2}, {"a", 2}, {"b", 2}}, "cab"},
      {{{"a", 1}, {"b", 0}}, "ba"},
  };
  for (const Case& c : cases) {
    auto root = Node::create("root");
    // The z order is set after the node has joined its parent, so the draw order has to follow
    // later changes.
    for (auto [name, z] : c.children) root->addChild(Node::create(name))->setZOrder(z);
    std::string order;
    for (Node* n : root->childrenInDrawOrder()) order += n->name();
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(SceneGraphTest, ReparentRefusesToMakeACycle) {
  auto root = Node::create("root");
  Node* a = root->addChild(Node::create("a"));
  Node* b = a->addChild(Node::create("b"));
  // b is a child of a, so moving a under b would cut both off in a loop. The call reports false,
  // and the next line relies on b still being movable.
  EXPECT_FALSE(a->reparent(b));
  // Index 0 puts b in front of a, which was the root's only child.
  EXPECT_TRUE(b->reparent(root.get(), 0));
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(b->indexInParent(), 0);
  EXPECT_EQ(a->childCount(), 0u);
}

TEST_F(SceneGraphTest, GameObjectFindsComponentsByTypeAndRange) {
  auto n = Node::create("n");
  GameObject& go = *n->gameObject();
  auto* low = addUserComponent(go, GC_USER_TYPE + 5);
  auto* mid = addUserComponent(go, GC_USER_TYPE + 2001);
  auto* high = addUserComponent(go, GC_USER_TYPE + 3000);
  EXPECT_EQ(go.find(GC_TRANSFORM_TYPE), go.transform());
  // Only mid, at 2001, lies between 2000 and 2100; low (5) and high (3000) fall outside.
  EXPECT_EQ(go.firstUserInRange(GC_USER_TYPE + 2000, GC_USER_TYPE + 2100), mid);
  // Both mid and high are above the limit, and the first of them is returned.
  EXPECT_EQ(go.firstUserAbove(GC_USER_TYPE + 1000), mid);
  EXPECT_EQ(go.firstUserAbove(GC_USER_TYPE), low);
  EXPECT_EQ(go.firstUserAbove(GC_USER_TYPE + 2500), high);
  EXPECT_EQ(go.firstUserInRange(GC_USER_TYPE + 10, GC_USER_TYPE + 20), nullptr);
  EXPECT_EQ(addUserComponent(go, GC_USER_TYPE - 1), nullptr);
  EXPECT_EQ(low->node(), n.get());
  // The transform is the first of its kind as components come and go.
  Transform* first = go.transform();
  auto* second = go.add<Transform>();
  EXPECT_EQ(go.transform(), first);
  // The removed transform is kept alive by the returned owner, so it can be added again below. The
  // second one is dropped as soon as it is removed.
  auto gone = go.removeComponent(first);
  EXPECT_EQ(go.transform(), second);
  go.removeComponent(second);
  EXPECT_EQ(go.transform(), nullptr);
  auto* again = static_cast<Transform*>(go.addComponent(std::move(gone)));
  EXPECT_EQ(go.transform(), again);
  // A bare node comes without the transform that create() gives.
  EXPECT_EQ(Node::createBare("bare")->transform(), nullptr);
}

TEST_F(SceneGraphTest, AnimationEndMessageReachesRegisteredHandlers) {
  auto n = Node::create("actor");
  GameObject& go = *n->gameObject();
  auto* actor = addUserComponent(go, GC_USER_TYPE + 2002);
  std::vector<std::string> calls;
  functions().define("test.globalAnimEnd", [&](CallArgs a) {
    calls.push_back("global:" + std::to_string(arg(a, 0).asComponent()->type()));
    return Value();
  });
  // The handler is stored as a function name together with the message and the component type it
  // is meant for. The global function gets the matching component as its argument.
  go.addMessageHandler(MSG_ANIMATION_END, actor->type(), "test.globalAnimEnd");
  go.addMessageHandler(MSG_ANIMATION_END, actor->type(), "test.globalAnimEnd");  // once only
  go.addMessageHandler(MSG_ANIMATION_END, GC_USER_TYPE + 1,
                       "test.globalAnimEnd");  // no such component
  go.sendMessage(MSG_ANIMATION_END);
  // One entry for three registrations: the repeated one counts once, and the one for an absent
  // type calls nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"global:" + std::to_string(actor->type())}));
  // The component's own function of that name wins over the global one.
  actor->setFunction("test.globalAnimEnd", functions().define("test.ownAnimEnd", [&](CallArgs) {
    calls.push_back("own");
    return Value();
  }));
  // The handler was registered before the component had its own function, so the name must be
  // looked up when the message is sent.
  go.sendMessage(MSG_ANIMATION_END);
  EXPECT_EQ(calls.back(), "own");
}

}  // namespace
}  // namespace quop
