#include "editor/test_play.h"

#include <functional>
#include <optional>
#include <vector>

#include "core/display.h"
#include "core/module_state.h"
#include "editor/editor_notice.h"
#include "editor/editor_parts.h"
#include "editor/editor_scene.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/undo.h"
#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/level_designer.h"
#include "persist/pluto_persist.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/multi_state_button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  bool physicsEnabledBeforeTryout = false;
  std::optional<ImageBytes> persistLevelData;
  Vec2 persistCameraData;
  TryoutButtons buttons;
  // Counts the replays asked for: a replayed level starts play on entering only while it is
  // the last one asked for and test play still lasts.
  int replays = 0;
};
State& state() { return resettableState<State>("editor.testPlay"); }

// The switches and buttons that test play disables, those of the controls that exist.
void enableSwitches(bool on) {
  const EditorControls* c = editorControls();
  if (!c) return;
  if (c->physicsSwitch) c->physicsSwitch->enable(on);
  if (c->gridButton) c->gridButton->enable(on);
  if (c->angleButton) c->angleButton->enable(on);
  if (c->scrollerButton) c->scrollerButton->enable(on);
  if (c->debugSwitch) c->debugSwitch->enable(on);
  if (c->forebackSwitch) c->forebackSwitch->enable(on);
}

void showPane(bool on) {
  const EditorControls* c = editorControls();
  if (c && c->pane) c->pane->setVisible(on);
}

std::shared_ptr<Button> makeButton(const char* picture, double x, std::function<bool()> onClick) {
  auto b = std::make_shared<Button>(std::nullopt, picture);
  b->setPos(x, displayConstants().SCREEN_HEIGHT - 120);
  b->clickHandler = std::move(onClick);
  UIManager::addWidget(b);
  return b;
}

void removeButtons() {
  TryoutButtons b = std::move(state().buttons);
  state().buttons = {};
  for (const auto& w : {b.exit, b.replay}) {
    if (!w) continue;
    keepRecordUntilStepEnd(w);  // removed from inside its own click
    UIManager::removeWidgetPurge(*w);
  }
}

// A camera tour still flying ends now; its completion still runs.
void endCameraTour() {
  if (GameArbiter::cameratourState()) director().actions().suppressAll();
}

std::unique_ptr<Node> levelFromSnapshot() {
  const State& s = state();
  if (!s.persistLevelData) return nullptr;
  LoadedImage image = PlutoPersist::loadFromBuffer({}, *s.persistLevelData);
  if (!image.node) logError("Editor: the test-play snapshot cannot be read: ", image.error);
  return std::move(image.node);
}

void replayOnEnter(Node& level, int replay) {
  tryoutOnEnter(level);
  enableSwitches(false);
  if (replay != state().replays || !isTryingOut()) return;
  GameArbiter::startCurrentLevel();
}

}  // namespace

void startTryout() {
  closeEditorMenu();
  EditorSelection::set(nullptr);
  LoopingSelection::reset();
  UndoProvider::clear();
  Node* level = LevelDesigner::getCurrentLevel();
  // The snapshot is what the end of test play puts back: without it there is no test play.
  std::optional<ImageBytes> snapshot =
      level ? PlutoPersist::saveToBuffer({}, Value(level)) : std::nullopt;
  if (!snapshot) {
    logError("Editor: the level cannot be copied, so it cannot be test-played");
    showEditorNotice("Tryout failed: the level cannot be copied");
    return;
  }
  State& s = state();
  s.buttons.replay = makeButton("replay_button.yaml", 570, [] {
    replayTryout();
    return true;
  });
  s.buttons.exit = makeButton("exittryout_button.yaml", 480, exitTryout);
  enableSwitches(false);
  s.physicsEnabledBeforeTryout = physicsWorld().enabled();
  // The tour flies over a still world, as in the game: a hero who landed while it flew would
  // never be told he stands, and would wait at the spawn point for good. Its end switches
  // the world on; the end of test play gives it back as it was.
  physicsWorld().setEnabled(false);
  Node* camera = director().cameraNode();
  s.persistCameraData = camera ? camera->position() : Vec2{};
  if (camera) pauseCamera(*camera, false);
  s.persistLevelData = std::move(snapshot);
  GameArbiter::startCurrentLevel();
  showPane(false);
  setCurrentState(STATE_TRYOUT);
}

void replayTryout() {
  if (!isTryingOut()) return;
  std::unique_ptr<Node> level = levelFromSnapshot();
  if (!level) return;  // the level being played goes on
  endCameraTour();
  GameArbiter::quitCurrentLevel();
  // Play starts again with the tour, which switches the world on at its end.
  physicsWorld().setEnabled(false);
  const int replay = ++state().replays;
  level->onEnter = [replay](Node& n) { replayOnEnter(n, replay); };
  level->onExit = tryoutOnExit;
  LevelDesigner::replaceLevel(std::move(level));
}

bool exitTryout() {
  State& s = state();
  if (!isTryingOut()) return true;
  setCurrentState(STATE_FREE);
  endCameraTour();
  GameArbiter::quitCurrentLevel();
  GameArbiter::resetGameEpisodeLevelIndex();
  removeButtons();
  enableSwitches(true);
  physicsWorld().setEnabled(s.physicsEnabledBeforeTryout);
  if (const EditorControls* c = editorControls(); c && c->physicsSwitch)
    c->physicsSwitch->setChecked(s.physicsEnabledBeforeTryout);
  showPane(true);
  if (std::unique_ptr<Node> level = levelFromSnapshot()) {
    prepareEditorNode(*level);
    LevelDesigner::replaceLevel(std::move(level));
  } else {
    showEditorNotice("The level as it was before the tryout could not be restored");
  }
  s.persistLevelData.reset();
  ++s.replays;  // a replay still on its way starts nothing
  if (Node* camera = director().cameraNode()) camera->setPosition(s.persistCameraData);
  director().debugDraw = true;
  return true;
}

bool isTryingOut() { return state().persistLevelData.has_value(); }

const TryoutButtons& tryoutButtons() { return state().buttons; }

}  // namespace quop
