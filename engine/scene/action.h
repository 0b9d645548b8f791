// Native timed actions and the action manager that drives them once per fixed step.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/handle.h"

namespace quop {

class GameObject;

// An action for a game object or none. Subclasses override the four steps, or set the
// callbacks; the defaults call the callbacks when they are set.
class NativeAction {
 public:
  explicit NativeAction(GameObject* go = nullptr);
  virtual ~NativeAction();
  NativeAction(const NativeAction&) = delete;
  NativeAction& operator=(const NativeAction&) = delete;

  virtual void start();
  virtual void update();
  virtual void end();
  virtual void suppress();

  bool isDone() const { return done_; }
  void setDone(bool d) { done_ = d; }
  // The game object the action works on; null when there is none or it is gone.
  GameObject* gameObject() const { return target_.get(); }
  bool hasTarget() const { return hadTarget_; }

  std::function<void()> onStart, onUpdate, onEnd, onSuppress;

 private:
  Handle<GameObject> target_;
  bool hadTarget_;
  bool done_ = false;
};

using ActionPtr = std::unique_ptr<NativeAction>;

class ActionManager {
 public:
  // Takes the action; it starts at the next update (its start and first update fall in
  // the same fixed step). Returns it for the caller's reference (valid while held).
  NativeAction* push(ActionPtr action);
  // One fixed step: starts new actions, updates each running one once, ends and drops the
  // finished ones. Actions whose game object is gone are dropped without further calls.
  void update();
  // Runs the suppress step of every held action, then drops them all. Actions pushed while
  // this runs are kept and start normally.
  void suppressAll();
  size_t count() const { return running_.size() + pending_.size(); }
  void clear();

 private:
  struct Entry {
    ActionPtr action;
    bool started = false;
  };
  std::vector<Entry> running_;
  std::vector<Entry> pending_;    // pushed while updating or suppressing
  std::vector<Entry> graveyard_;  // suppressed during an update, freed when it ends
  NativeAction* current_ = nullptr;
  bool currentSuppressed_ = false;
  bool busy_ = false;
};

}  // namespace quop
