// What the widget manager holds: anything with a node of its own. Every widget derives from
// it, and so do the screens' records (a root node with the widgets built under it).
//
// A record owns its node: while the node hangs in a tree its parent holds it, while it is
// detached the record does. Freeing takes the node out of the tree at once and destroys it
// at the end of the step, so that a handler may close the screen it belongs to.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/handle.h"

namespace quop {

class GameObject;
class Node;
class Transform;

class UIRecord : public std::enable_shared_from_this<UIRecord> {
 public:
  // Makes the record's node (with a game object and a transform), detached.
  UIRecord();
  // Frees the node if it is still there.
  virtual ~UIRecord();
  UIRecord(const UIRecord&) = delete;
  UIRecord& operator=(const UIRecord&) = delete;

  // The record's node; null once it was freed (by cleanup, or with a subtree it hung in).
  Node* node() const { return node_.get(); }
  GameObject* gameObject() const;
  Transform* transform() const;

  // Frees the node with its whole subtree; a second call does nothing. Composite records
  // deal with their parts first and then run this.
  virtual void cleanup();

  // Puts the node under `parent` as its last child, taking it from wherever it hangs: a
  // part hung directly, without the widget manager.
  void attachTo(Node& parent);
  // Takes the node out of its parent; the record keeps it and can attach it again.
  void detach();

  // Wraps a function of this record so that it does nothing once the record is gone:
  // handlers on its components and steps of its timed actions are made through it.
  std::function<void()> guarded(std::function<void()> fn) const;
  // The cell behind guarded(): true while the record lives.
  const std::shared_ptr<bool>& aliveCell() const { return alive_; }

 protected:
  // Frees the node (deferred) and leaves node() null.
  void freeNode();

 private:
  std::unique_ptr<Node> detached_;
  Handle<Node> node_;
  std::shared_ptr<bool> alive_;
};

using UIRecordPtr = std::shared_ptr<UIRecord>;

// Keeps a node, already out of its tree, until the end of the step, then frees it.
void releaseNodeLater(std::unique_ptr<Node> node);
// Keeps a record alive until the end of the step (a record dropped inside its own handler).
void keepRecordUntilStepEnd(UIRecordPtr record);
// Frees what waits for the end of the step now (the step does it; tests may).
void flushUiReleases();

}  // namespace quop
