#include "engine/scene/update_list.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"

namespace quop {
namespace {

// One run of a list. Until something changes, it only goes through the list; at the first
// change (reported before it is made) it notes where a walk over the tree as it was would
// go on from, and the run finishes that way.
struct Walk {
  Node* root = nullptr;
  const UpdateList::Entry* current = nullptr;
  bool changed = false;
  std::vector<Handle<Node>> nodes;      // the nodes after the current one, in walk order
  std::vector<Handle<Component>> rest;  // the current node's components after the current one

  void noteChange();
  void finish(bool worldPaused);
};

// Counts every change; a list made at another count is made again before it runs.
constinit uint64_t g_epoch = 1;
constinit Walk* g_walk = nullptr;

void Walk::noteChange() {
  changed = true;
  Node* at = current->component->node();
  // The tree is still as it was when the walk began: nothing changed before this.
  std::vector<Node*> stack{root};
  bool after = false;
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->enabled()) continue;
    if (after)
      nodes.emplace_back(n);
    else if (n == at)
      after = true;
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
  bool past = false;
  if (GameObject* go = at ? at->gameObject() : nullptr) {
    for (const auto& c : go->components()) {
      if (past)
        rest.emplace_back(c.get());
      else if (c.get() == current->component)
        past = true;
    }
  }
}

void runComponent(Component& c, bool worldPaused) {
  if (c.isUser()) {
    auto& uc = static_cast<UserComponent&>(c);
    if (!worldPaused || uc.updatesWhilePaused()) uc.runUpdate();
  } else if (!worldPaused) {
    c.fixedUpdate();
  }
}

void Walk::finish(bool worldPaused) {
  for (auto& h : rest)
    if (Component* c = h.get()) runComponent(*c, worldPaused);
  std::vector<Handle<Component>> comps;
  for (auto& h : nodes) {
    Node* n = h.get();
    if (!n || !n->enabledInTree() || !n->gameObject()) continue;
    comps.clear();
    for (const auto& c : n->gameObject()->components()) comps.emplace_back(c.get());
    for (auto& ch : comps)
      if (Component* c = ch.get()) runComponent(*c, worldPaused);
  }
}

// The walk that is running and has seen no change yet, if `n` belongs to its tree.
Walk* unchangedWalkOf(const Node* n) {
  Walk* w = g_walk;
  if (!w || w->changed || !n) return nullptr;
  for (const Node* p = n; p; p = p->parent())
    if (p == w->root) return w;
  return nullptr;
}

void runEntry(const UpdateList::Entry& e, bool worldPaused, const Walk& walk) {
  if (!e.user) {
    if (!worldPaused) e.component->fixedUpdate();
    return;
  }
  auto* uc = static_cast<UserComponent*>(e.component);
  if (worldPaused && !uc->updatesWhilePaused()) return;
  const CallArgs args(&e.self, 1);
  if (e.update) e.update->call(args);
  if (!walk.changed) {
    if (e.onUpdate) e.onUpdate->call(args);
    return;
  }
  // The update changed something: the component may be gone, or its functions others.
  if (!e.self.asObject()) return;
  if (const Function* named = uc->function("onUpdate")) named->call(args);
}

}  // namespace

void updateTreeWillChange(const Node* n) {
  ++g_epoch;
  if (Walk* w = unchangedWalkOf(n)) w->noteChange();
}

void updateWorkChanged(const Component& c) {
  ++g_epoch;
  if (Walk* w = unchangedWalkOf(c.node())) w->noteChange();
}

void updatesChanged() {
  ++g_epoch;
  if (g_walk && !g_walk->changed) g_walk->noteChange();
}

void UpdateList::clear() {
  entries_.clear();
  root_ = nullptr;
  epoch_ = 0;
}

void UpdateList::rebuild(Node& root) {
  entries_.clear();
  root_ = &root;
  epoch_ = g_epoch;
  ++builds_;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->enabled()) continue;
    if (GameObject* go = n->gameObject()) {
      for (const auto& c : go->components()) {
        if (!c->hasUpdateWork()) continue;
        Entry e{c.get()};
        if (c->isUser()) {
          auto* uc = static_cast<UserComponent*>(c.get());
          e.user = true;
          e.update = uc->resolvedUpdateFunction();
          e.onUpdate = uc->function("onUpdate");
          e.self = Value(uc);
        }
        entries_.push_back(std::move(e));
      }
    }
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
}

void UpdateList::run(Node& root, bool worldPaused) {
  if (root_ != &root || epoch_ != g_epoch) rebuild(root);
  Walk walk;
  walk.root = &root;
  struct Active {
    Walk* outer;
    explicit Active(Walk* w) : outer(std::exchange(g_walk, w)) {}
    ~Active() { g_walk = outer; }
  } active(&walk);
  for (const Entry& e : entries_) {
    walk.current = &e;
    runEntry(e, worldPaused, walk);
    if (walk.changed) {
      walk.finish(worldPaused);
      return;
    }
  }
}

}  // namespace quop
