// Scene changes, pause and the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// The fixture builds scenes that write their enter and exit calls into one shared trace. A test
// asks the director for a change, runs steps() to let it happen, then compares the trace or the
// current scene. Requests wait for a step, so a check made straight after one still sees the old
// state.
class DirectorTest : public EngineTest {
 protected:
  std::unique_ptr<Node> scene(const std::string& name) {
    auto n = Node::create(name);
    // The name is captured by value because the callbacks run long after the argument is gone.
    n->onEnter = [this, name](Node&) { trace.push_back("enter " + name); };
    n->onExit = [this, name](Node&) { trace.push_back("exit " + name); };
    return n;
  }
  std::vector<std::string> trace;
};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextStepExitBeforeEnter) {
  director().replaceScene(scene("one"));
  EXPECT_EQ(director().currentScene(), nullptr);
  steps(1);
  ASSERT_NE(director().currentScene(), nullptr);
  // A handle, not a pointer: the scene is freed later in the test, and only a handle can still be
  // asked whether it is there.
  Handle<Node> one(director().currentScene());

  // Asked for inside an update: the current step finishes on the old scene.
  auto* uc = addUserComponent(*one->gameObject(), GC_USER_TYPE + 999);
  int oldSceneUpdates = 0;
  uc->setUpdateFunction(functions().define("test.switcher", [&](CallArgs) {
    ++oldSceneUpdates;
    // Only the first update asks, so a further update of the old scene would show up in the count
    // alone.
    if (oldSceneUpdates == 1) director().replaceScene(scene("two"));
    return Value();
  }));
  steps(1);
  EXPECT_EQ(director().currentScene()->name(), "one");
  EXPECT_TRUE(director().sceneChangePending());
  steps(1);
  EXPECT_EQ(director().currentScene()->name(), "two");
  // Still 1 after two more steps: the change is made before the updates of the second step, so the
  // old scene is not updated again.
  EXPECT_EQ(oldSceneUpdates, 1);
  EXPECT_FALSE(one) << "the old scene is freed by the change";
  EXPECT_EQ(trace, (std::vector<std::string>{"enter one", "exit one", "enter two"}));
}

TEST_F(DirectorTest, PushAndPopKeepTheSceneUnderneath) {
  director().replaceScene(scene("base"));
  // Both requests wait for the same step and are carried out in the order asked, so "base" is
  // entered and then covered at once.
  director().pushScene(scene("top"));
  steps(1);
  EXPECT_EQ(director().sceneDepth(), 2u);
  EXPECT_EQ(director().currentScene()->name(), "top");
  director().popScene();
  steps(1);
  EXPECT_EQ(director().currentScene()->name(), "base");
  director().popScene();  // nothing underneath: refused
  steps(1);
  EXPECT_EQ(director().currentScene()->name(), "base");
  // A covered scene gets its exit and, once uncovered, a second enter, although it was kept all
  // along. The refused pop leaves no entry.
  EXPECT_EQ(trace, (std::vector<std::string>{"enter base", "exit base", "enter top", "exit top",
                                             "enter base"}));
}

TEST_F(DirectorTest, APopTellsWhichSceneItWillUncover) {
  director().replaceScene(scene("base"));
  steps(1);
  // The raw pointer can be compared up to the end of the test because "base" stays at the bottom
  // of the stack throughout.
  Node* base = director().currentScene();
  EXPECT_EQ(director().popScene(), nullptr) << "nothing underneath";
  steps(1);
  // With changes asked for before it, the pop uncovers what they leave under the top.
  director().pushScene(scene("middle"));
  director().pushScene(scene("top"));
  // No step has run since the pushes. The waiting requests would give base, middle, top, so this
  // pop reports "middle" and the next one "base".
  Node* middle = director().popScene();
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->name(), "middle");
  EXPECT_EQ(director().popScene(), base);
  steps(1);
  EXPECT_EQ(director().currentScene(), base);
  director().pushScene(scene("chooser"));
  steps(1);
  // A replace swaps only the top scene. "chooser" gives way to "other", "base" stays below it, and
  // the pop reports "base" before any step runs.
  director().replaceScene(scene("other"));
  EXPECT_EQ(director().popScene(), base);
}

TEST_F(DirectorTest, TheWorldOverlayIsDrawnOverTheSceneAndOutlivesIt) {
  director().replaceScene(scene("level"));
  steps(1);
  // The overlay owns this node, not the scene, which is why it is still drawn after the scene
  // changes.
  Node* mark = director().worldOverlay().addChild(Node::create("mark"));
  auto* uc = addUserComponent(*mark->gameObject(), GC_USER_TYPE + 999);
  std::vector<std::string> drawn;
  uc->setRenderFunction([&](UserComponent&, RenderContext&) { drawn.push_back("overlay"); });
  auto* below = addUserComponent(*director().currentScene()->gameObject(), GC_USER_TYPE + 999);
  // This scene is replaced before anything is drawn. If it were still drawn, the list would hold a
  // second "scene".
  below->setRenderFunction([&](UserComponent&, RenderContext&) { drawn.push_back("scene"); });
  director().replaceScene(scene("next"));
  steps(1);
  auto* next = addUserComponent(*director().currentScene()->gameObject(), GC_USER_TYPE + 999);
  next->setRenderFunction([&](UserComponent&, RenderContext&) { drawn.push_back("scene"); });
  RenderContext ctx;
  director().render(ctx);
  EXPECT_EQ(drawn, (std::vector<std::string>{"scene", "overlay"}));
  director().reset();
  EXPECT_EQ(director().worldOverlay().childCount(), 0u);
}

TEST_F(DirectorTest, PauseStopsWorldUpdatesButNotActionsHudOrChosenComponents) {
  director().replaceScene(scene("level"));
  steps(1);
  Node* level = director().currentScene();
  int world = 0, keeper = 0, hud = 0, actionTicks = 0;
  // Makes an update function that counts into the given int. The inner capture refers to the
  // caller's variable, not to the parameter, so it holds after this lambda returns.
  auto counter = [](int& n) {
    return [&n](CallArgs) {
      ++n;
      return Value();
    };
  };
  addUserComponent(*level->gameObject(), GC_USER_TYPE + 999)
      ->setUpdateFunction(functions().define("test.world", counter(world)));
  auto* k = addUserComponent(*level->gameObject(), GC_USER_TYPE + 999);
  k->setUpdateFunction(functions().define("test.keeper", counter(keeper)));
  k->setUpdatesWhilePaused(true);
  Node* hudNode = director().hud().addChild(Node::create("hud-item"));
  addUserComponent(*hudNode->gameObject(), GC_USER_TYPE + 999)
      ->setUpdateFunction(functions().define("test.hud", counter(hud)));
  auto action = std::make_unique<NativeAction>();
  action->onUpdate = [&] { ++actionTicks; };
  director().actions().push(std::move(action));

  // Both clocks have already moved in the step above, so the checks compare differences from here.
  double t0 = director().time(), tp0 = director().timeWithoutPause();
  director().pause();
  steps(10);
  EXPECT_EQ(world, 0);
  EXPECT_EQ(keeper, 10);
  EXPECT_EQ(hud, 10);
  EXPECT_EQ(actionTicks, 10);
  EXPECT_NEAR(director().time() - t0, 10 * FIXED_UPDATE_INTERVAL, 1e-12);
  EXPECT_NEAR(director().timeWithoutPause() - tp0, 0, 1e-12);
  director().resume();
  steps(2);
  EXPECT_EQ(world, 2);
  // The start value dates from before the pause, so a difference of two intervals shows that the
  // ten paused steps were left out for good.
  EXPECT_NEAR(director().timeWithoutPause() - tp0, 2 * FIXED_UPDATE_INTERVAL, 1e-12);
}

TEST_F(DirectorTest, StepHooksRunInTheirPhase) {
  std::vector<std::string> order;
  director().replaceScene(scene("s"));
  steps(1);
  addUserComponent(*director().currentScene()->gameObject(), GC_USER_TYPE + 999)
      ->setUpdateFunction(functions().define("test.order", [&](CallArgs) {
        order.push_back("update");
        return Value();
      }));
  // The hooks are added in the reverse of the order they should run in, so the expected list can
  // only come from their phases.
  director().addStepHook(StepPhase::AfterActions, "test.after", [&] { order.push_back("after"); });
  director().addStepHook(StepPhase::Physics, "test.physics", [&] { order.push_back("physics"); });
  director().addStepHook(StepPhase::BeforeUpdate, "test.before",
                         [&] { order.push_back("before"); });
  auto a = std::make_unique<NativeAction>();
  a->onUpdate = [&] { order.push_back("action"); };
  director().actions().push(std::move(a));
  steps(1);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "update", "physics", "action", "after"}));
  // The hooks write to the local list, so they must not run once this body has ended. Each name is
  // given again with an empty function.
  for (const char* n : {"test.after", "test.physics", "test.before"})
    director().addStepHook(StepPhase::Physics, n, nullptr);
}

}  // namespace
}  // namespace quop
