/*
 * Defines the records of editor changes, each able to take its change back and make it again. An
 * Action keeps the node concerned and a value of data; the subclasses add the state before and
 * after, or, for objects taken out of the level, the node itself. Separate cleanup calls settle
 * who frees such a node when a record is dropped. Removed components cannot be kept, so their data
 * is captured beforehand and a new component is built from it. UndoProvider at the end holds the
 * enabled flag and the list of notifiers.
 */
#include "editor/undo.h"

#include <algorithm>
#include <vector>

#include "core/module_state.h"
#include "editor/component_removal.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/level_designer.h"
#include "persist/component_persist.h"
#include "persist/pluto_persist.h"

namespace quop {

// Each of the four functions may be empty, and its call then does nothing. They receive object()
// as it is at the time of the call, along with the stored data.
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

// The property's name travels as the base class's userData_, and the writer gets it back as text.
// The same writer serves both directions; only the value differs.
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

// A non-null held_ means that the node is out of the level and that this record owns it. The test
// keeps a second takeOut() from replacing the held node, and putBack() without a held node does
// nothing.
void LevelObjectAction::takeOut() {
  if (!held_) held_ = LevelDesigner::removeObject(object(), nullptr);
}
void LevelObjectAction::putBack() {
  if (held_) LevelDesigner::addObject(std::move(held_), nullptr);
}
// The node is freed wherever it is: a held one dies with the pointer, one still in the level goes
// through LevelDesigner. After the reset the function must return, so that the node is not
// destroyed a second time.
void LevelObjectAction::freeObject() {
  if (held_) {
    held_.reset();
    return;
  }
  if (Node* n = object()) LevelDesigner::destroyObject(n, nullptr);
}

AddObjectAction::AddObjectAction(Node* object, Value objectData)
    : LevelObjectAction(object, std::move(objectData)) {}
// Add and clone records leave the object alone in cleanupUndo() and free it in cleanupRedo(); a
// remove record does the opposite.
void AddObjectAction::cleanupUndo() { logInfo("cleanup add undo - do nothing"); }
void AddObjectAction::cleanupRedo() {
  logInfo("cleanup add redo - delete object");
  freeObject();
}

// The base class takes the raw pointer while `removed` still owns the node; ownership moves to
// held_ only in the body, after that. The record thus starts out holding the node, ready for
// putBack().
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
  // The node moves only if it still hangs under the parent this step expects. If it has been
  // attached elsewhere since, or one of the three nodes is gone, it stays put.
  if (!n || !from || !to || n->parent() != from) return;
  if (!n->reparent(to)) return;
  // The position is local to the new parent, so it is set only once the node is there; a refused
  // reparent leaves the old position untouched.
  n->setPosition(position);
}
void AttachNodeAction::undo() { move(newParent_.get(), oldParent_.get(), oldLocal_); }
void AttachNodeAction::redo() { move(oldParent_.get(), newParent_.get(), newLocal_); }

// Both pairs start at the node's present position, so the record must be made before the move.
// Until cx and cy are given the place after it, undo and redo write the same position. For
// example, made at (10, 20) with cx later set to 40, undo gives (10, 20) and redo (40, 20).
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

// Works like the move record: pr, psx and psy are what undo writes, cr, csx and csy what redo
// writes, and all are first read from the transform as it is now. The transform is looked up again
// at each undo and redo, and without one nothing happens.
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

ChangeAudioAction::ChangeAudioAction(Node* object, std::string originFile, std::string newFile)
    : Action(object, {}) {
  // The two file names share one table in userData_. The constructor always fills it, so undo()
  // and redo() read it without a null test.
  auto data = Table::make();
  data->set("origin", std::move(originFile));
  data->set("new", std::move(newFile));
  userData_ = Value(data);
}
// Loading is followed by playing, so each undo or redo is heard at once. A node without an audio
// source is left alone.
void ChangeAudioAction::loadAndPlay(const std::string& file) {
  GameObject* go = object() ? object()->gameObject() : nullptr;
  AudioSource* source = go ? go->get<AudioSource>() : nullptr;
  if (!source) return;
  source->load(AudioSource::EFFECT, file);
  source->play(false, 1.0);
}
void ChangeAudioAction::undo() { loadAndPlay(userData_.asTable()->getText("origin")); }
void ChangeAudioAction::redo() { loadAndPlay(userData_.asTable()->getText("new")); }

namespace {

// What a removal record keeps of a component, by its kind.
Value captureComponent(const Component& c) {
  switch (c.type()) {
    case GC_BITMAPSOURCE_TYPE: {
      auto t = Table::make();
      fetchdata_bitmapsource(static_cast<const BitmapSource&>(c), *t);
      return Value(t);
    }
    case GC_BODY_TYPE:
      return Value(fetchdata_body(static_cast<const Body&>(c), Table::make()));
    case GC_FIXTURE_TYPE:
      return Value(fetchdata_fixture(static_cast<const Fixture&>(c), Table::make()));
    case GC_JOINT_TYPE: {
      auto t = Table::make();
      fetchdata_joint(static_cast<const Joint&>(c), *t);
      return Value(t);
    }
    case GC_AUDIO_SOURCE_TYPE:
      return Value(static_cast<const AudioSource&>(c).fileName());
    default:
      // User components come in many type numbers, so they are recognised by class rather than by
      // a case of their own.
      if (const auto* user = dynamic_cast<const UserComponent*>(&c))
        return Value(user->extraData());
      return {};  // an engine kind that keeps nothing worth restoring
  }
}

void restoreComponent(Component& c, const Value& captured) {
  // The record was captured by this same program, so it is read as data of the current version and
  // needs no conversion.
  const double version = PlutoPersist::version;
  // For an audio source the captured value is text, not a table, which is why its case below reads
  // `captured` and not `record`.
  const TablePtr record = captured.asTable();
  switch (c.type()) {
    case GC_BITMAPSOURCE_TYPE:
      if (record) applydata_bitmapsource(static_cast<BitmapSource&>(c), version, *record);
      break;
    case GC_BODY_TYPE:
      if (record) applydata_body(static_cast<Body&>(c), version, *record);
      break;
    case GC_FIXTURE_TYPE:
      if (record) applydata_fixture(static_cast<Fixture&>(c), version, *record);
      break;
    case GC_JOINT_TYPE:
      if (record) applydata_joint(static_cast<Joint&>(c), version, *record);
      break;
    case GC_AUDIO_SOURCE_TYPE: {
      auto& source = static_cast<AudioSource&>(c);
      source.load(AudioSource::EFFECT, captured.asText());
      source.play(false, 1.0);
      break;
    }
    default:
      if (auto* user = dynamic_cast<UserComponent*>(&c); user && record) user->setExtraData(record);
  }
}

}  // namespace

// The component must still exist here: its data is copied into the record now, and undo() has
// nothing else to rebuild it from. `creation` is kept apart from the captured data because it is
// needed earlier, when the new component is made.
RemoveComponentAction::RemoveComponentAction(Node* object, const Component& component,
                                             Value creationData)
    : Action(object, {}), type_(component.type()) {
  logInfo("RemoveComponentAction: ", type_);
  auto data = Table::make();
  data->set("type", type_);
  data->set("creation", std::move(creationData));
  data->set("captured", captureComponent(component));
  userData_ = Value(data);
}

Value RemoveComponentAction::captured() const { return userData_.asTable()->get("captured"); }

void RemoveComponentAction::undo() {
  logInfo("undoRemoveComponent: ", type_);
  GameObject* go = object() ? object()->gameObject() : nullptr;
  if (!go) return;
  Component* body = userData_.asTable()->get("creation").asComponent();
  // The component has to be created before its data can be applied, and the new one is remembered
  // only after both steps. It is a different component from the one removed, so pointers to the
  // old one do not lead to it.
  Component* c = addComponentOfType(*go, type_, body);
  if (!c) return;
  restoreComponent(*c, captured());
  restored_ = Handle<Component>(c);
}

void RemoveComponentAction::redo() {
  GameObject* go = object() ? object()->gameObject() : nullptr;
  if (!go) return;
  Component* c = restored_.get();
  // The component that undo() made is preferred, because an object may carry several of one type,
  // such as two fixtures, and a search by type could return another. The search is used only when
  // that component is gone or no longer belongs to this object.
  if (!c || c->gameObject() != go) c = go->find(type_);
  if (c) go->removeComponent(c);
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

// Both a set flag and a waiting action are required; as the stacks stay empty, the answer is false
// even while enabled.
bool canUndo() { return state().enabled && !state().undoStack.empty(); }
bool canRedo() { return state().enabled && !state().redoStack.empty(); }
void enable(bool on) { state().enabled = on; }

void addNotifier(UndoNotifier notifier) { state().notifiers.push_back(notifier); }
// Only the first match is erased: a notifier added twice, which addNotifier() allows, remains
// once. One that was not added is ignored.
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
