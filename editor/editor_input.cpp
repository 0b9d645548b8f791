/*
 * Routes an event to the rules of the current editor state. The state is read once per event, so
 * an event that changes it is not handled again under the new one. Placement follows the pointer
 * until a left press caches an undo record or a right press destroys the object, and both return
 * to STATE_FREE. In STATE_TRYOUT only key events have an effect.
 */
#include "editor/editor_input.h"

#include <cmath>
#include <memory>
#include <optional>

#include "core/display.h"
#include "core/helpers.h"
#include "editor/editor_parts.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/grid_snap.h"
#include "editor/undo.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "level/game_arbiter.h"
#include "level/level_designer.h"

namespace quop {
namespace {

bool pressOf(const Event& e, int button) {
  return e.type == EventType::MouseButtonDown && e.button == button;
}
bool releaseOf(const Event& e, int button) {
  return e.type == EventType::MouseButtonUp && e.button == button;
}

void freeState(const Event& e) {
  // Panning needs the middle button alone; with another button also held the test fails.
  if (e.type == EventType::MouseAxes && e.buttons == MOUSE_MIDDLE) {
    // The level follows the drag.
    if (Node* camera = director().cameraNode())
      camera->setPosition(camera->position() - Vec2{e.dx, e.dy});
  } else if (pressOf(e, 2)) {
    openEditorMenu();
  } else if (releaseOf(e, 1) && e.x < displayConstants().SCREEN_WIDTH - EDITOR_PANE_WIDTH) {
    // Objects and their frames take the releases over them: this one fell on empty space.
    EditorSelection::set(nullptr);
  }
}

void followPointer(Node& object, const Event& e) {
  const Vec2 world = convertScreenToWorld(e.x, e.y);
  // Both stay empty for an object without a sprite, and the snapping is then given no size.
  std::optional<double> w, h;
  if (auto* sprite = object.gameObject() ? object.gameObject()->get<Sprite>() : nullptr) {
    const Vec2 size = sprite->contentSize();
    w = size.x;
    h = size.y;
  }
  const Vec2 p = GridSnapManager::snapPosition(world, w, h);
  object.setPosition({std::floor(p.x), std::floor(p.y)});
}

void placeState(const Event& e) {
  Node* selected = EditorSelection::get();
  if (e.type == EventType::MouseAxes) {
    if (selected) followPointer(*selected, e);
  } else if (pressOf(e, 1)) {
    // The record is made only on placing, so an object dropped with the right button leaves no
    // undo entry.
    if (selected) UndoProvider::cacheAction(std::make_unique<AddObjectAction>(selected));
    setCurrentState(STATE_FREE);
  } else if (pressOf(e, 2)) {
    if (selected) {
      // The pane lets go of the object before it is freed.
      EditorSelection::set(nullptr);
      LevelDesigner::destroyObject(selected, selected->parent());
    }
    // Reached without a selection too, so a right press always ends placement.
    setCurrentState(STATE_FREE);
  }
}

}  // namespace

void editorCommandModeProcessEvent(const Event& e) {
  switch (currentState()) {
    case STATE_FREE:
      freeState(e);
      break;
    case STATE_MENUOPEN:
      if (releaseOf(e, 2)) closeEditorMenu();
      break;
    case STATE_PLACEOBJECT:
      placeState(e);
      break;
    case STATE_TRYOUT:
      // Only the keyboard taps in test play; the mouse serves the test-play buttons.
      if (e.type == EventType::KeyDown)
        GameArbiter::quop();
      else if (e.type == EventType::KeyUp)
        GameArbiter::quopRelease();
      break;
    // Corner drags and attach drags run in states of their own, so a release during them does not
    // clear the selection here.
    default:
      break;
  }
}

}  // namespace quop
