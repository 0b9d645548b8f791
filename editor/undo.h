// The editor's undo layer: one provider for the whole program and the records (`Action` and
// its kinds) that every edit builds. The editor keeps no undo history: the provider drops
// each record it is handed and never calls its notifiers, and no undo or redo control
// exists. A record refers to its nodes through checked handles, so dropping it frees
// nothing; only a node that a record's own undo or redo took out of the level is held by it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"
#include "engine/scene/value.h"

namespace quop {

class Component;
class Node;

// One undo record: the node the edit changed, data of the record's kind and the functions
// that take the edit back, apply it again and release what the record holds.
class Action {
 public:
  using Fn = std::function<void(Node* object, const Value& userData)>;
  Action(Node* object, Value userData, Fn undoFunc = {}, Fn redoFunc = {}, Fn cleanupUndoFunc = {},
         Fn cleanupRedoFunc = {});
  virtual ~Action();
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // The node the edit changed; null once it is gone.
  Node* object() const { return object_.get(); }
  const Value& userData() const { return userData_; }
  // Each calls its function with the node and the data; an absent function does nothing.
  virtual void undo();
  virtual void redo();
  virtual void cleanupUndo();
  virtual void cleanupRedo();

 protected:
  Handle<Node> object_;
  Value userData_;
  Fn undoFunc_, redoFunc_, cleanupUndoFunc_, cleanupRedoFunc_;
};

// The change of one named property: undo writes the old value, redo the new one, through
// the writer its maker gives (nothing without one). Nothing builds one yet.
class PropertyChangeAction : public Action {
 public:
  using Writer = std::function<void(Node* object, const std::string& name, const Value& value)>;
  PropertyChangeAction(Node* object, std::string propertyName, Value oldValue, Value newValue,
                       Writer writer = {});
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}
  Value oldValue, newValue;

 private:
  Writer writer_;
};

// A record whose undo or redo takes its node out of the current level and can put it back.
class LevelObjectAction : public Action {
 public:
  // The node while an undo or redo keeps it out of the level, else null.
  Node* held() const { return held_.get(); }

 protected:
  LevelObjectAction(Node* object, Value objectData);
  // Out of the current level into the record, and back.
  void takeOut();
  void putBack();
  // Frees the node: the held one, or the one in the level.
  void freeObject();
  std::unique_ptr<Node> held_;
};

// A placed object. Undo takes it out of the level, redo puts it back; cleaning up the redo
// frees it ("cleanup add redo - delete object").
class AddObjectAction : public LevelObjectAction {
 public:
  explicit AddObjectAction(Node* object, Value objectData = {});
  void undo() override { takeOut(); }
  void redo() override { putBack(); }
  void cleanupUndo() override;
  void cleanupRedo() override;
};

// A removed object, which the record keeps. Undo puts it back, redo takes it out; cleaning up
// the undo frees it. Nothing builds one (the command menu's Remove deletes at once).
class RemoveObjectAction : public LevelObjectAction {
 public:
  explicit RemoveObjectAction(std::unique_ptr<Node> removed, Value objectData = {});
  void undo() override { putBack(); }
  void redo() override { takeOut(); }
  void cleanupUndo() override;
  void cleanupRedo() override;
};

// A copy made by the command menu's Clone: like a placed object.
class CloneObjectAction : public LevelObjectAction {
 public:
  explicit CloneObjectAction(Node* copy, Value objectData = {});
  void undo() override { takeOut(); }
  void redo() override { putBack(); }
  void cleanupUndo() override;
  void cleanupRedo() override;
};

// A re-parenting: undo moves the node back under its old parent at its old local position,
// redo under the new one. Nothing builds one (re-parenting makes no record).
class AttachNodeAction : public Action {
 public:
  AttachNodeAction(Node* object, Node* oldParent, Node* newParent, Vec2 oldLocalPosition,
                   Vec2 newLocalPosition);
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}

 private:
  void move(Node* from, Node* to, Vec2 position);
  Handle<Node> oldParent_, newParent_;
  Vec2 oldLocal_, newLocal_;
};

// The end of a move drag of the selection frame: both positions start as the object's
// position when the record is made.
class MoveObjectAction : public Action {
 public:
  explicit MoveObjectAction(Node* object);
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}
  double px = 0, py = 0, cx = 0, cy = 0;
};

// The end of a corner drag: previous and current rotation and scale, both the object's when
// the record is made.
class RotateScaleObjectAction : public Action {
 public:
  explicit RotateScaleObjectAction(Node* object);
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}
  double pr = 0, psx = 1, psy = 1, cr = 0, csx = 1, csy = 1;
};

// A step through the audio list of an object's audio source: undo loads the old file as an
// effect and plays it, redo the new one. The user data is {origin, new}.
class ChangeAudioAction : public Action {
 public:
  ChangeAudioAction(Node* object, std::string originFile, std::string newFile);
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}

 private:
  void loadAndPlay(const std::string& file);
};

// A component taken off an object. What the component held is captured when the record is
// made (the field record of a bitmap source, body, fixture or joint, an audio source's file,
// a script component's record); undo adds a component of that type again (a fixture on the
// body given as creation data) and gives it back what was captured, redo takes it off again.
// The user data is {type, creation, captured}.
class RemoveComponentAction : public Action {
 public:
  RemoveComponentAction(Node* object, const Component& component, Value creationData = {});
  void undo() override;
  void redo() override;
  void cleanupUndo() override {}
  void cleanupRedo() override {}
  int type() const { return type_; }
  // What was captured of the component (a record, a file name or nothing).
  Value captured() const;

 private:
  int type_;
  Handle<Component> restored_;
};

// The provider's change notifiers; a record, or null.
using UndoNotifier = void (*)(Action* action);

namespace UndoProvider {

// Both false: the stacks stay empty.
bool canUndo();
bool canRedo();
// Sets the enabled flag (true at start); nothing calls it.
void enable(bool enable);
// Appends the notifier; removeNotifier takes out its first entry (nothing when it is absent).
void addNotifier(UndoNotifier notifier);
void removeNotifier(UndoNotifier notifier);
void resetNotifier();
size_t notifierCount();
// Do nothing: no history is kept. cacheAction drops the record.
void clear();
void cacheAction(std::unique_ptr<Action> action);
void undo();
void redo();

}  // namespace UndoProvider
}  // namespace quop
