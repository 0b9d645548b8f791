#include "editor/editor_scene.h"

#include <numbers>
#include <string>

#include "core/constants.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_input.h"
#include "editor/editor_notice.h"
#include "editor/editor_parts.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/grid_snap.h"
#include "editor/scroller_selection.h"
#include "editor/undo.h"
#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/game_arbiter.h"
#include "persist/pluto_persist.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// Where the controls stand on the 1024 x 768 screen (648 is 768 - 120, 558 is 648 - 90).
constexpr double kBottomRow = 648;
constexpr double kSecondRow = 558;
constexpr double kPaneX = 1024 - EDITOR_PANE_WIDTH;
constexpr double kTimelineWidth = 1024 - EDITOR_PANE_WIDTH;
constexpr double kTimelineHeight = 100;

struct State {
  bool open = false;
  KeyHandlerToken keys;
  std::unique_ptr<EditorControls> controls;
  Handle<Node> gridNode;
};
State& state() { return resettableState<State>("editor.scene"); }

// Keys reach the editor through its own handler on the key-handler stack, which takes every
// key while the editor is open: no screen below it sees them.
void editorKeys(const Event& e) {
  if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) editorCommandModeProcessEvent(e);
}

// The button state that shows the current setting: 0 off, else 1, 2, 3 for the three steps.
int stateFor(bool on, double value, double first, double second, double third) {
  if (!on) return 0;
  if (value == first) return 1;
  if (value == second) return 2;
  if (value == third) return 3;
  return 0;
}

template <class W>
std::shared_ptr<W> placed(std::shared_ptr<W> w, double x, double y) {
  w->setPos(x, y);
  return w;
}

std::shared_ptr<Checkbox> makeSwitch(const char* picture, double x, double y,
                                     std::function<void(bool)> handler, bool initial) {
  auto box = placed(std::make_shared<Checkbox>(std::nullopt, picture), x, y);
  box->clickHandler = std::move(handler);
  box->setChecked(initial);  // runs the handler: the initial state is applied too
  UIManager::addWidget(box);
  return box;
}

std::shared_ptr<MultiStateButton> makeStepButton(std::vector<MultiStateButton::Entry> entries,
                                                 double x, int initial) {
  auto button =
      placed(std::make_shared<MultiStateButton>(std::nullopt, std::move(entries)), x, kBottomRow);
  button->setState(initial);
  UIManager::addWidget(button);
  return button;
}

// The Scroller button: the chooser starts afresh, as a reload of its definitions makes it.
void openBackdropChooser() {
  reloadScrollerSelection();
  openScrollerSelection();
}

void buildSwitchesAndButtons(EditorControls& c) {
  c.physicsSwitch =
      makeSwitch("physics_switch.yaml", 30, kBottomRow, onSwitchPhysics, physicsWorld().enabled());
  c.gridButton = makeStepButton(
      {{"grid0_button.yaml", grid4Handler},
       {"grid4_button.yaml", grid16Handler},
       {"grid16_button.yaml", grid32Handler},
       {"grid32_button.yaml", grid0Handler}},
      120, stateFor(GridSnapManager::isEnablePosition(), GridSnapManager::getGridX(), 4, 16, 32));
  constexpr double pi = std::numbers::pi;
  c.angleButton = makeStepButton({{"angle0_button.yaml", angle30Handler},
                                  {"angle30_button.yaml", angle45Handler},
                                  {"angle45_button.yaml", angle90Handler},
                                  {"angle90_button.yaml", angle0Handler}},
                                 210,
                                 stateFor(GridSnapManager::isEnableAngle(),
                                          GridSnapManager::getGridAngle(), pi / 6, pi / 4, pi / 2));
  c.scrollerButton =
      placed(std::make_shared<Button>(std::nullopt, "bg_button.yaml"), 300, kBottomRow);
  c.scrollerButton->clickHandler = openBackdropChooser;
  UIManager::addWidget(c.scrollerButton);
  c.debugSwitch = makeSwitch(
      "debug_switch.yaml", 390, kBottomRow, [](bool on) { director().debugDraw = on; }, true);
  c.forebackSwitch =
      makeSwitch("foreback_switch.yaml", 30, kSecondRow, LoopingSelection::setBackgroundSelection,
                 LoopingSelection::backgroundSelection());
}

// The grid drawer: a node of the world overlay, so that it is never stored with the level.
Node* makeGridNode() {
  auto node = Node::create("editor grid");
  UserComponent* drawer = addUserComponent(*node->gameObject(), EDITOR_GRIDDRAW_TYPE);
  drawer->setRenderFunction([](UserComponent& c, RenderContext& ctx) {
    GridSnapManager::draw(ctx, c.node() ? c.node()->zOrder() : 0);
  });
  return director().worldOverlay().addChild(std::move(node));
}

void removeControls();

void buildControls() {
  if (state().controls) removeControls();
  state().controls = std::make_unique<EditorControls>();
  EditorControls& c = *state().controls;
  c.nodeCount = placed(std::make_shared<Label>("Node count(loaded): " +
                                               std::to_string(PlutoPersist::getNodeCount())),
                       0, 0);
  UIManager::addWidget(c.nodeCount);
  buildSwitchesAndButtons(c);
  UndoProvider::addNotifier(onUndoRedo);
  if (editorParts().makePane) c.pane = editorParts().makePane();
  if (c.pane) {
    c.pane->setPos(kPaneX, c.pane->getPos().y);
    UIManager::addWidget(c.pane);
  }
  // Shown only while the selection has a keyframe animation (onSelectionChanged).
  if (editorParts().makeTimeline)
    c.timeline = editorParts().makeTimeline(kTimelineWidth, kTimelineHeight);
  if (c.timeline) c.timeline->setPos(0, 0);
  c.gridNode = makeGridNode();
  state().gridNode = c.gridNode;
  EditorSelection::addNotifier(onSelectionChanged);
  director().debugDraw = true;
  GameArbiter::setLevelLoadCallback([](Node& level, std::optional<int>, std::function<void()>) {
    prepareEditorNodeForTryout(level);
  });
}

template <class W>
void purge(const std::shared_ptr<W>& w) {
  if (w) UIManager::removeWidgetPurge(*w);
}

void removeControls() {
  closeEditorMenu();
  // The outlines are the level's: a chooser or the title drawn next shows none of them.
  // Entering the level switches them on again.
  director().debugDraw = false;
  UndoProvider::removeNotifier(onUndoRedo);
  EditorSelection::resetNotifier();
  if (Node* grid = state().gridNode.get()) {
    if (Node* parent = grid->parent()) parent->removeChild(grid);  // freed with its subtree
  }
  state().gridNode.reset();
  std::unique_ptr<EditorControls> c = std::move(state().controls);
  if (!c) return;
  if (c->timeline) {
    if (UIManager::hasWidget(*c->timeline))
      UIManager::removeWidgetPurge(*c->timeline);
    else
      c->timeline->cleanup();
  }
  purge(c->nodeCount);
  purge(c->pane);
  purge(c->debugSwitch);
  purge(c->forebackSwitch);
  purge(c->scrollerButton);
  purge(c->gridButton);
  purge(c->angleButton);
  purge(c->physicsSwitch);
}

}  // namespace

void openEditor() {
  State& s = state();
  if (s.open) {
    logWarning("openEditor: the editor is open already");
    return;
  }
  director().editorMode = true;
  auto level = Node::create("editor level");
  prepareEditorNode(*level);
  // The level being edited is the current scene (LevelDesigner::getCurrentLevel).
  director().pushScene(std::move(level));
  setGameState(GS_EDITOR);
  setCurrentState(STATE_FREE);
  director().clearEveryFrame = true;  // never switched off again
  s.keys = SetEventCallback(editorKeys);
  s.open = true;
}

bool isEditorOpen() { return state().open; }

void leaveEditor() {
  State& s = state();
  if (!s.open) return;
  UndoProvider::clear();
  EditorSelection::set(nullptr);
  // Its exit removes the controls and sets STATE_INVALID; the scene it covered comes back.
  director().popScene();
  director().editorMode = false;
  setGameState(GS_MAINTITLE);
  RemoveEventCallback(s.keys);
  s.keys = {};
  s.open = false;
  clearEditorNotice();
}

void prepareEditorNode(Node& node) {
  node.onEnter = editorOnEnter;
  node.onExit = editorOnExit;
}

void prepareEditorNodeForTryout(Node& node) {
  node.onEnter = tryoutOnEnter;
  node.onExit = tryoutOnExit;
}

void editorOnEnter(Node&) {
  // A chooser may have chosen the state the editor comes back in.
  if (currentState() == STATE_INVALID) setCurrentState(STATE_FREE);
  buildControls();
}

void editorOnExit(Node&) {
  removeControls();
  setCurrentState(STATE_INVALID);
}

void tryoutOnEnter(Node&) {
  setCurrentState(STATE_TRYOUT);
  buildControls();
  // Hidden and deaf to input while the level is played.
  if (const auto& pane = state().controls->pane) pane->setVisible(false);
}

void tryoutOnExit(Node&) {
  if (state().controls && state().controls->pane) state().controls->pane->setVisible(true);
  removeControls();
}

void onSelectionChanged(Node* object) {
  EditorControls* c = state().controls.get();
  if (!c) return;
  if (c->pane) c->pane->setEditingObject(object);
  if (!c->timeline) return;
  GameObject* go = object ? object->gameObject() : nullptr;
  if (go && go->find(GC_ANIMATION_TYPE)) {
    if (!UIManager::hasWidget(*c->timeline)) UIManager::addWidget(c->timeline);
    c->timeline->setEditingObject(go);
  } else if (UIManager::hasWidget(*c->timeline)) {
    UIManager::removeWidget(*c->timeline);  // kept for the next object that has one
  }
}

void onUndoRedo(Action*) {
  EditorControls* c = state().controls.get();
  if (c && c->pane) c->pane->refreshEditingObject();
}

void onSwitchPhysics(bool on) {
  logInfo("Physics is: ", on ? "true" : "false");
  physicsWorld().setEnabled(on);
}

namespace {
void gridStep(double step) {
  GridSnapManager::enablePosition(true);
  GridSnapManager::setGridX(step);
  GridSnapManager::setGridY(step);
}
void angleStep(double step) {
  GridSnapManager::enableAngle(true);
  GridSnapManager::setGridAngle(step);
}
}  // namespace

void grid4Handler() { gridStep(4); }
void grid16Handler() { gridStep(16); }
void grid32Handler() { gridStep(32); }
void grid0Handler() { GridSnapManager::enablePosition(false); }
void angle30Handler() { angleStep(std::numbers::pi / 6); }
void angle45Handler() { angleStep(std::numbers::pi / 4); }
void angle90Handler() { angleStep(std::numbers::pi / 2); }
void angle0Handler() { GridSnapManager::enableAngle(false); }

const EditorControls* editorControls() { return state().controls.get(); }

}  // namespace quop
