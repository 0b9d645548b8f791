// The fixed update's list of what has work in one tree (the scene, the camera node, the HUD):
// the components whose update does something, in the order a walk of the tree reaches them
// (a node before its children, the children in order, a game object's components in order,
// disabled subtrees left out). A subtree that joins or leaves the walk (added, removed,
// enabled, disabled) is one contiguous run of the list and is put in or taken out in place,
// as is a component added or removed; a component that gains or loses work is moved into or
// out of the list at its next run. The scene graph reports such changes through the calls
// below. A list is made whole only when it first runs on a tree, after a change made while
// it ran, and after a change that may concern every tree.
//
// An update that changes the tree while the list runs (adds or removes a node or a
// component, enables or disables one, gives a later component work) makes the rest of the
// step go as a walk over the tree as it was when the step began would: the nodes that were
// in it, each with the components it has when it is reached, skipping what has died or was
// disabled meanwhile; what is added waits for the next step.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/scene/value.h"

namespace quop {

class Component;
class Node;

// Before a change to the children, the enable flag, the game object or the components of
// `n` (null: a game object that belongs to no node). One of the calls below follows or
// precedes it with what the change is.
void updateTreeWillChange(const Node* n);
// Before the subtree of `n` leaves the walk (taken from its parent, disabled).
void updateSubtreeLeaving(const Node& n);
// As `n` is freed (a list made on it as its root is made again on its next root).
void updateNodeGone(const Node& n);
// After the subtree of `n` joined the walk (put under a parent, enabled).
void updateSubtreeJoined(const Node& n);
// Before the components of `n`'s own game object leave it (the game object taken or swapped).
void updateOwnComponentsLeaving(const Node& n);
// After `n` got a game object.
void updateOwnComponentsJoined(const Node& n);
// Before a component leaves its game object.
void updateComponentLeaving(const Component& c);
// After a component was added to its game object.
void updateComponentJoined(const Component& c);
// After the work of a component changed (it gained or lost an update, or its update changed).
void updateWorkChanged(const Component& c);
// After a change that may concern every tree (a scene change, a native kind registered).
void updatesChanged();

// The director's pause exemptions: user component types that keep updating while the world
// is paused, whatever their own flag says.
std::set<int>& pauseExemptTypes();

class UpdateList {
 public:
  UpdateList();
  ~UpdateList();
  UpdateList(const UpdateList&) = delete;
  UpdateList& operator=(const UpdateList&) = delete;

  // Runs one fixed update of the tree under `root`. While the world is paused only user
  // components that keep updating while paused (or whose type is exempt) run.
  void run(Node& root, bool worldPaused);
  // Components with work found when the list was last made (tests and benchmarks).
  size_t size() const { return entries_.size(); }
  // How often the list was made whole (tests and benchmarks).
  uint64_t builds() const { return builds_; }
  void clear();

  struct Entry {
    Component* component;
    const Function* update = nullptr;    // user components: the update function, or null
    const Function* onUpdate = nullptr;  // user components: the named "onUpdate", or null
    Value self;                          // user components: the argument the calls get
    bool user = false;
  };

 private:
  friend struct ListEdits;
  void rebuild(Node& root);
  void applyWorkChanges(Node& root);
  static Entry entryOf(Component& c);
  // Whether `n` lies in the walk of this list as it stands, so that an edit in place applies;
  // a list that runs is marked to be made again instead.
  bool editable(const Node& n);
  size_t firstAtOrAfter(const Node& n, int component) const;
  void eraseSubtree(const Node& n);
  void insertSubtree(const Node& n);
  void eraseOwnComponents(const Node& n);
  void insertOwnComponents(const Node& n);
  void eraseComponent(const Component& c);
  void insertComponent(Component& c);
  std::vector<Entry> entries_;
  const Node* root_ = nullptr;
  bool running_ = false;
  bool stale_ = false;  // a change could not be made in place: made whole at the next run
  uint64_t epoch_ = 0;
  uint64_t workSeq_ = 0;  // the work changes this list has taken in
  uint64_t builds_ = 0;
};

}  // namespace quop
