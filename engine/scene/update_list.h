// The fixed update's list of what has work in one tree (the scene, the camera node, the HUD):
// the components whose update does something, in the order a walk of the tree reaches them
// (a node before its children, the children in order, a game object's components in order,
// disabled subtrees left out). The list is made again only after the tree changed; a
// component that gains or loses work is moved into or out of it in place. The scene graph
// reports such changes through the calls below.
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
// `n` (null: a game object that belongs to no node).
void updateTreeWillChange(const Node* n);
// After the work of a component changed (it gained or lost an update, or its update changed).
void updateWorkChanged(const Component& c);
// After a change that may concern every tree (a scene change, a native kind registered).
void updatesChanged();

// The director's pause exemptions: user component types that keep updating while the world
// is paused, whatever their own flag says.
std::set<int>& pauseExemptTypes();

class UpdateList {
 public:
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
  void rebuild(Node& root);
  void applyWorkChanges(Node& root);
  static Entry entryOf(Component& c);
  std::vector<Entry> entries_;
  const Node* root_ = nullptr;
  uint64_t epoch_ = 0;
  uint64_t workSeq_ = 0;  // the work changes this list has taken in
  uint64_t builds_ = 0;
};

}  // namespace quop
