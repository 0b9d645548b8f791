#include "editor/undo.h"

#include <algorithm>
#include <vector>

#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "level/level_designer.h"

namespace quop {

Action::Action(Node* object, Value userData, Fn undoFunc, Fn redoFunc, Fn cleanupUndoFunc,
               Fn cleanupRedoFunc)
    : object_(object),
      userData_(std::move(userData)),
      undoFunc_(std::move(undoFunc)),
      redoFunc_(std::move(redoFunc)),
      cleanupUndoFunc_(std::move(cleanupUndoFunc)),
      cleanupRedoFunc_(std::move(cleanupRedoFunc)) {}

Action::~Action() = default;

void Action::undo() {
  if (undoFunc_) undoFunc_(object(), userData_);
}
void Action::redo() {
  if (redoFunc_) redoFunc_(object(), userData_);
}
void Action::cleanupUndo() {
  if (cleanupUndoFunc_) cleanupUndoFunc_(object(), userData_);
}
void Action::cleanupRedo() {
  if (cleanupRedoFunc_) cleanupRedoFunc_(object(), userData_);
}

PropertyChangeAction::PropertyChangeAction(Node* object, std::string propertyName, Value oldValue_,
                                           Value newValue_, Writer writer)
    : Action(object, Value(std::move(propertyName))),
      oldValue(std::move(oldValue_)),
      newValue(std::move(newValue_)),
      writer_(std::move(writer)) {}

void PropertyChangeAction::undo() {
  if (writer_) writer_(object(), userData_.asText(), oldValue);
}
void PropertyChangeAction::redo() {
  if (writer_) writer_(object(), userData_.asText(), newValue);
}

LevelObjectAction::LevelObjectAction(Node* object, Value objectData)
    : Action(object, std::move(objectData)) {}

void LevelObjectAction::takeOut() {
  if (!held_) held_ = LevelDesigner::removeObject(object(), nullptr);
}
void LevelObjectAction::putBack() {
  if (held_) LevelDesigner::addObject(std::move(held_), nullptr);
}
void LevelObjectAction::freeObject() {
  if (held_) {
    held_.reset();
    return;
  }
  if (Node* n = object()) LevelDesigner::destroyObject(n, nullptr);
}

AddObjectAction::AddObjectAction(Node* object, Value objectData)
    : LevelObjectAction(object, std::move(objectData)) {}
void AddObjectAction::cleanupUndo() { logInfo("cleanup add undo - do nothing"); }
void AddObjectAction::cleanupRedo() {
  logInfo("cleanup add redo - delete object");
  freeObject();
}

RemoveObjectAction::RemoveObjectAction(std::unique_ptr<Node> removed, Value objectData)
    : LevelObjectAction(removed.get(), std::move(objectData)) {
  held_ = std::move(removed);
}
void RemoveObjectAction::cleanupUndo() {
  logInfo("cleanup remove undo - delete object");
  freeObject();
}
void RemoveObjectAction::cleanupRedo() { logInfo("cleanup remove redo - do nothing"); }

CloneObjectAction::CloneObjectAction(Node* copy, Value objectData)
    : LevelObjectAction(copy, std::move(objectData)) {}
void CloneObjectAction::cleanupUndo() { logInfo("cleanup clone undo - do nothing"); }
void CloneObjectAction::cleanupRedo() {
  logInfo("cleanup clone redo - delete object");
  freeObject();
}

AttachNodeAction::AttachNodeAction(Node* object, Node* oldParent, Node* newParent,
                                   Vec2 oldLocalPosition, Vec2 newLocalPosition)
    : Action(object, {}),
      oldParent_(oldParent),
      newParent_(newParent),
      oldLocal_(oldLocalPosition),
      newLocal_(newLocalPosition) {}

void AttachNodeAction::move(Node* from, Node* to, Vec2 position) {
  Node* n = object();
  if (!n || !from || !to || n->parent() != from) return;
  if (!n->reparent(to)) return;
  n->setPosition(position);
}
void AttachNodeAction::undo() { move(newParent_.get(), oldParent_.get(), oldLocal_); }
void AttachNodeAction::redo() { move(oldParent_.get(), newParent_.get(), newLocal_); }

MoveObjectAction::MoveObjectAction(Node* object) : Action(object, {}) {
  if (!object) return;
  const Vec2 p = object->position();
  px = cx = p.x;
  py = cy = p.y;
}
void MoveObjectAction::undo() {
  if (Node* n = object()) n->setPosition({px, py});
}
void MoveObjectAction::redo() {
  if (Node* n = object()) n->setPosition({cx, cy});
}

RotateScaleObjectAction::RotateScaleObjectAction(Node* object) : Action(object, {}) {
  Transform* t = object ? object->transform() : nullptr;
  if (!t) return;
  pr = cr = t->rotation();
  psx = csx = t->scale().x;
  psy = csy = t->scale().y;
}
void RotateScaleObjectAction::undo() {
  Transform* t = object() ? object()->transform() : nullptr;
  if (!t) return;
  t->setRotation(pr);
  t->setScale({psx, psy});
}
void RotateScaleObjectAction::redo() {
  Transform* t = object() ? object()->transform() : nullptr;
  if (!t) return;
  t->setRotation(cr);
  t->setScale({csx, csy});
}

namespace UndoProvider {
namespace {

struct State {
  bool enabled = true;
  std::vector<std::unique_ptr<Action>> undoStack, redoStack;  // both stay empty
  std::vector<UndoNotifier> notifiers;
};
State& state() { return resettableState<State>("editor.undoProvider"); }

}  // namespace

bool canUndo() { return state().enabled && !state().undoStack.empty(); }
bool canRedo() { return state().enabled && !state().redoStack.empty(); }
void enable(bool on) { state().enabled = on; }

void addNotifier(UndoNotifier notifier) { state().notifiers.push_back(notifier); }
void removeNotifier(UndoNotifier notifier) {
  auto& n = state().notifiers;
  auto it = std::find(n.begin(), n.end(), notifier);
  if (it != n.end()) n.erase(it);
}
void resetNotifier() { state().notifiers.clear(); }
size_t notifierCount() { return state().notifiers.size(); }

void clear() {}
void cacheAction(std::unique_ptr<Action>) {}
void undo() {}
void redo() {}

}  // namespace UndoProvider
}  // namespace quop
