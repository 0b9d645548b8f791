// The editor scene: opening over the title, the controls in their places and first states,
// the way out, a chooser over the editor (exit and enter again), the test-play pair given to
// every level the runtime loads, and the pane and timeline driven by the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_parts.h"
#include "editor/grid_snap.h"
#include "editor/scroller_selection.h"
#include "engine/base/log.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/text_drawer.h"
#include "level/level_designer.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/labels.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Stand-ins for the pane and the timeline that later steps build: they record their calls.
struct FakePane : InspectorPane {
  std::vector<Node*> edited;
  int refreshed = 0;
  std::optional<bool> shownWhenRemoved;
  void setEditingObject(Node* object) override { edited.push_back(object); }
  void refreshEditingObject() override { ++refreshed; }
  void cleanup() override {
    if (node()) shownWhenRemoved = node()->enabled();
    InspectorPane::cleanup();
  }
};
struct FakeTimeline : KeyframeTimeline {
  std::vector<GameObject*> edited;
  void setEditingObject(GameObject* object) override { edited.push_back(object); }
};

class EditorSceneTest : public EditorTest {
 protected:
  // A point inside a widget whose picture hangs from its position.
  void clickWidget(const UIWidget& w) { click(w.getPos() + Vec2{10, 10}); }
};

TEST_F(EditorSceneTest, OpeningPushesAnEmptyLevelOverTheTitleWithTheControlsInPlace) {
  Node* title = director().currentScene();
  openEditor();
  EXPECT_TRUE(director().editorMode);
  EXPECT_EQ(gameState(), GS_EDITOR);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_TRUE(director().clearEveryFrame);
  steps(1);
  Node* level = director().currentScene();
  ASSERT_NE(level, title);
  EXPECT_EQ(level->childCount(), 0u);
  EXPECT_EQ(LevelDesigner::getCurrentLevel(), level);
  EXPECT_EQ(titleExits, 1);
  const EditorControls* c = editorControls();
  ASSERT_NE(c, nullptr);
  // In the order they are made, at their places, all on the heads-up layer.
  const std::pair<const UIWidget*, Vec2> places[] = {
      {c->nodeCount.get(), {0, 0}},          {c->physicsSwitch.get(), {30, 648}},
      {c->gridButton.get(), {120, 648}},     {c->angleButton.get(), {210, 648}},
      {c->scrollerButton.get(), {300, 648}}, {c->debugSwitch.get(), {390, 648}},
      {c->forebackSwitch.get(), {30, 558}},
  };
  int lastIndex = -1;
  for (const auto& [w, at] : places) {
    EXPECT_EQ(w->getPos(), at);
    ASSERT_TRUE(UIManager::hasWidget(*w));
    EXPECT_GT(w->node()->indexInParent(), lastIndex);
    lastIndex = w->node()->indexInParent();
  }
  EXPECT_EQ(c->nodeCount->textDrawer()->text(),
            "Node count(loaded): " + std::to_string(PlutoPersist::getNodeCount()));
  EXPECT_EQ(c->physicsSwitch->checked(), physicsWorld().enabled());
  EXPECT_EQ(c->gridButton->index(), 0);
  EXPECT_EQ(c->angleButton->index(), 0);
  EXPECT_TRUE(c->debugSwitch->checked());
  EXPECT_TRUE(director().debugDraw);
  EXPECT_FALSE(c->forebackSwitch->checked());
  // The grid drawer hangs outside the level, so that it is never stored with it.
  ASSERT_NE(c->gridNode, nullptr);
  EXPECT_EQ(c->gridNode->parent(), &director().worldOverlay());
  // The editor's keys are its own: the title's menus see none of them.
  for (int k : {KEY_ENTER, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) {
    key(EventType::KeyDown, k);
    key(EventType::KeyUp, k);
  }
  EXPECT_TRUE(titleSaw.empty());
  // A second opening changes nothing.
  LogCapture log;
  openEditor();
  steps(1);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_TRUE(log.contains("open already"));
}

TEST_F(EditorSceneTest, LeavingBringsTheTitleBackWithItsKeysAndTakesEveryControlAlong) {
  const size_t keyDepth = keyHandlerDepth();
  const size_t widgets = UIManager::registeredCount();
  Node* title = director().currentScene();
  Node* level = open();
  Node* crate = object(*level, {300, 300});
  click({300, 300});
  ASSERT_EQ(EditorSelection::get(), crate);
  leaveEditor();
  steps(1);
  EXPECT_EQ(director().currentScene(), title);
  EXPECT_EQ(titleEnters, 2);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  EXPECT_EQ(gameState(), GS_MAINTITLE);
  EXPECT_FALSE(director().editorMode);
  EXPECT_EQ(currentState(), STATE_INVALID);
  EXPECT_EQ(editorControls(), nullptr);
  EXPECT_EQ(director().worldOverlay().childCount(), 0u);
  EXPECT_EQ(UIManager::registeredCount(), widgets);
  EXPECT_EQ(keyHandlerDepth(), keyDepth);
  key(EventType::KeyDown, KEY_ENTER);
  EXPECT_EQ(titleSaw, std::vector<int>{KEY_ENTER});
}

// The level's outlines belong to the level: a chooser over it shows its own buttons only.
TEST_F(EditorSceneTest, AChooserOverTheEditorDrawsNoOutlinesOfTheLevelBelow) {
  open();
  EXPECT_TRUE(director().debugDraw);
  clickWidget(*editorControls()->scrollerButton);
  steps(1);
  ASSERT_EQ(director().currentScene()->name(), "backdrop chooser");
  EXPECT_FALSE(director().debugDraw);
  clickWidget(*scrollerSelectionWidgets().exitButton);
  steps(1);
  EXPECT_TRUE(director().debugDraw);
}

TEST_F(EditorSceneTest, AChooserOverTheEditorTakesItsControlsAndGivesThemBackAsTheSettingsStand) {
  open();
  const EditorControls* c = editorControls();
  clickWidget(*c->gridButton);  // a 4 grid
  clickWidget(*c->gridButton);  // a 16 grid
  EXPECT_TRUE(GridSnapManager::isEnablePosition());
  EXPECT_EQ(GridSnapManager::getGridX(), 16);
  EXPECT_EQ(GridSnapManager::getGridY(), 16);
  clickWidget(*c->angleButton);  // pi / 6
  clickWidget(*c->debugSwitch);
  EXPECT_FALSE(director().debugDraw);
  LogCapture log;
  const bool physics = physicsWorld().enabled();
  clickWidget(*c->physicsSwitch);
  EXPECT_TRUE(log.contains(std::string("Physics is: ") + (physics ? "false" : "true")));
  EXPECT_EQ(physicsWorld().enabled(), !physics);
  clickWidget(*c->scrollerButton);
  steps(1);
  EXPECT_EQ(director().currentScene()->name(), "backdrop chooser");
  EXPECT_EQ(editorControls(), nullptr);
  EXPECT_EQ(currentState(), STATE_INVALID);
  EXPECT_EQ(director().worldOverlay().childCount(), 0u);
  clickWidget(*scrollerSelectionWidgets().exitButton);
  steps(1);
  c = editorControls();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(c->gridButton->index(), 2);
  EXPECT_EQ(c->angleButton->index(), 1);
  EXPECT_EQ(c->physicsSwitch->checked(), !physics);
  // Debug drawing comes back on at every enter, whatever the switch said before.
  EXPECT_TRUE(director().debugDraw);
  EXPECT_TRUE(c->debugSwitch->checked());
  // Two more steps of the grid button: 32, then off.
  clickWidget(*c->gridButton);
  EXPECT_EQ(GridSnapManager::getGridX(), 32);
  clickWidget(*c->gridButton);
  EXPECT_FALSE(GridSnapManager::isEnablePosition());
  EXPECT_EQ(c->gridButton->index(), 0);
}

TEST_F(EditorSceneTest, EveryLevelLoadedWhileTheEditorIsOpenIsTestPlayedWithItsPaneHidden) {
  std::shared_ptr<FakePane> pane;
  editorParts().makePane = [&] {
    pane = std::make_shared<FakePane>();
    return pane;
  };
  Node* editorLevel = open();
  auto stored = Node::create("stored");
  addSpawnPoint(*stored, {200, 400});
  addGround(*stored, {400, 500}, 800, 40);
  saveLevel(*stored, "level_9-9.dat");
  GameArbiter::registerTapEvent(recorder("tap"));
  ASSERT_TRUE(GameArbiter::loadLevel(9, 9, false));
  stepsUntilLevel();
  Node* loaded = director().currentScene();
  ASSERT_NE(loaded, editorLevel);
  EXPECT_GE(loaded->childCount(), 2u) << "not the stored level";
  EXPECT_EQ(currentState(), STATE_TRYOUT);
  ASSERT_NE(editorControls(), nullptr);
  EXPECT_FALSE(pane->node()->enabled());
  EXPECT_TRUE(GameArbiter::IsGameStarted());
  // A key taps once, through the editor's own key handler; the mouse taps nothing.
  key(EventType::KeyDown, KEY_SPACE);
  key(EventType::KeyUp, KEY_SPACE);
  press({500, 300});
  release({500, 300});
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tap"), 1);
  // Leaving the level shows the pane again; the editor's own pair comes back.
  std::shared_ptr<FakePane> testPlayed = pane;
  auto edited = Node::create("edited");
  prepareEditorNode(*edited);
  LevelDesigner::replaceLevel(std::move(edited));
  steps(1);
  EXPECT_EQ(testPlayed->shownWhenRemoved, true);
  EXPECT_EQ(director().currentScene()->name(), "edited");
  EXPECT_NE(pane, testPlayed) << "a new pane for the new scene";
}

TEST_F(EditorSceneTest, ThePaneInspectsTheSelectionAndTheTimelineShowsOnlyForAnimatedObjects) {
  std::shared_ptr<FakePane> pane;
  std::shared_ptr<FakeTimeline> timeline;
  Vec2 timelineSize;
  editorParts().makePane = [&] {
    pane = std::make_shared<FakePane>();
    pane->setPos(0, 200);
    return pane;
  };
  editorParts().makeTimeline = [&](double w, double h) {
    timelineSize = {w, h};
    timeline = std::make_shared<FakeTimeline>();
    timeline->setPos(50, 50);
    return timeline;
  };
  Node* level = open();
  ASSERT_TRUE(pane && timeline);
  EXPECT_EQ(pane->getPos(), Vec2(784, 200));
  EXPECT_TRUE(UIManager::hasWidget(*pane));
  EXPECT_EQ(pane->edited, std::vector<Node*>{nullptr});
  EXPECT_EQ(timelineSize, Vec2(784, 100));
  EXPECT_EQ(timeline->getPos(), Vec2(0, 0));
  EXPECT_FALSE(UIManager::hasWidget(*timeline));
  Node* plain = object(*level, {100, 100});
  Node* animated = object(*level, {300, 100});
  animated->gameObject()->add<KeyframeAnimation>();
  EditorSelection::set(animated);
  EXPECT_TRUE(UIManager::hasWidget(*timeline));
  EXPECT_EQ(timeline->edited, std::vector<GameObject*>{animated->gameObject()});
  EditorSelection::set(plain);
  EXPECT_FALSE(UIManager::hasWidget(*timeline));
  ASSERT_NE(timeline->node(), nullptr) << "hidden, not destroyed";
  EditorSelection::set(animated);
  EditorSelection::set(nullptr);
  EXPECT_FALSE(UIManager::hasWidget(*timeline));
  EXPECT_EQ(pane->edited, (std::vector<Node*>{nullptr, animated, plain, animated, nullptr}));
  // The undo notifier would rebuild the pane; the provider never calls it.
  onUndoRedo(nullptr);
  EXPECT_EQ(pane->refreshed, 1);
  // Leaving the scene destroys both, the timeline also while it is shown.
  EditorSelection::set(animated);
  std::shared_ptr<FakeTimeline> shown = timeline;
  std::shared_ptr<FakePane> first = pane;
  openScrollerSelection();
  steps(2);
  EXPECT_FALSE(UIManager::hasWidget(*shown));
  EXPECT_EQ(shown->node(), nullptr);
  EXPECT_EQ(first->node(), nullptr);
}

}  // namespace
}  // namespace quop::testing
