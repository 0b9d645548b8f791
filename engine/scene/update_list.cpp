#include "engine/scene/update_list.h"

#include <algorithm>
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

// Counts every change of a tree; a list made at another count is made again before it runs.
constinit uint64_t g_epoch = 1;
constinit Walk* g_walk = nullptr;

// The components whose work changed since the last change of a tree, each noted once per
// change: a list brings itself up to date by moving just those in or out of itself. Sequence
// numbers count them; g_workBase is the number of the first one kept.
constinit uint64_t g_workSeq = 0;
constinit uint64_t g_workBase = 0;
constexpr size_t kMaxWorkChanges = 4096;  // past this a tree change is cheaper to note

std::vector<Handle<Component>>& workChanges() {
  static std::vector<Handle<Component>> changes;
  return changes;
}

// A change of a tree: every list is made again, so the work changes noted so far are done.
void treeChanged() {
  ++g_epoch;
  workChanges().clear();
  g_workBase = g_workSeq;
}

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

bool runsWhilePaused(const UserComponent& uc) {
  return uc.updatesWhilePaused() || pauseExemptTypes().count(uc.type()) != 0;
}

void runComponent(Component& c, bool worldPaused) {
  if (c.isUser()) {
    auto& uc = static_cast<UserComponent&>(c);
    if (!worldPaused || runsWhilePaused(uc)) uc.runUpdate();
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
  if (worldPaused && !runsWhilePaused(*uc)) return;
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

// Where a walk of the tree reaches a component: the child indices from the root down to its
// node, then its index among the node's components. A node comes before its children and a
// node's components before its children's, so the keys sort in walk order.
struct WalkKey {
  std::vector<int> path;
  int component = 0;
  bool operator<(const WalkKey& o) const {
    if (path != o.path) return path < o.path;
    return component < o.component;
  }
};

WalkKey walkKeyOf(const Component& c) {
  WalkKey k;
  for (const Node* n = c.node(); n && n->parent(); n = n->parent())
    k.path.push_back(n->indexInParent());
  std::reverse(k.path.begin(), k.path.end());
  if (GameObject* go = c.node() ? c.node()->gameObject() : nullptr) {
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == &c) k.component = static_cast<int>(i);
  }
  return k;
}

// Whether a walk from `root` reaches the component: its node is under `root` and enabled,
// with every node above it.
bool walkedFrom(const Node& root, const Component& c) {
  const Node* n = c.node();
  if (!n || n->gameObject() == nullptr) return false;
  for (; n; n = n->parent()) {
    if (!n->enabled()) return false;
    if (n == &root) return true;
  }
  return false;
}

}  // namespace

std::set<int>& pauseExemptTypes() {
  static std::set<int> types;
  return types;
}

void updateTreeWillChange(const Node* n) {
  treeChanged();
  if (Walk* w = unchangedWalkOf(n)) w->noteChange();
}

void updateWorkChanged(const Component& c) {
  if (workChanges().size() >= kMaxWorkChanges) {
    treeChanged();
  } else {
    workChanges().emplace_back(const_cast<Component*>(&c));
    ++g_workSeq;
  }
  if (Walk* w = unchangedWalkOf(c.node())) w->noteChange();
}

void updatesChanged() {
  treeChanged();
  if (g_walk && !g_walk->changed) g_walk->noteChange();
}

void UpdateList::clear() {
  entries_.clear();
  root_ = nullptr;
  epoch_ = 0;
}

UpdateList::Entry UpdateList::entryOf(Component& c) {
  Entry e{&c};
  if (c.isUser()) {
    auto* uc = static_cast<UserComponent*>(&c);
    e.user = true;
    e.update = uc->resolvedUpdateFunction();
    e.onUpdate = uc->function("onUpdate");
    e.self = Value(uc);
  }
  return e;
}

void UpdateList::applyWorkChanges(Node& root) {
  const auto& changes = workChanges();
  for (uint64_t seq = workSeq_; seq < g_workSeq; ++seq) {
    Component* c = changes[seq - g_workBase].get();
    if (!c || !walkedFrom(root, *c)) continue;
    const WalkKey key = walkKeyOf(*c);
    auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, const WalkKey& k) {
                                 return walkKeyOf(*e.component) < k;
                               });
    const bool listed = at != entries_.end() && at->component == c;
    if (c->hasUpdateWork()) {
      if (listed)
        *at = entryOf(*c);
      else
        entries_.insert(at, entryOf(*c));
    } else if (listed) {
      entries_.erase(at);
    }
  }
  workSeq_ = g_workSeq;
}

void UpdateList::rebuild(Node& root) {
  entries_.clear();
  root_ = &root;
  epoch_ = g_epoch;
  workSeq_ = g_workSeq;
  ++builds_;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->enabled()) continue;
    if (GameObject* go = n->gameObject()) {
      for (const auto& c : go->components()) {
        if (c->hasUpdateWork()) entries_.push_back(entryOf(*c));
      }
    }
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
}

void UpdateList::run(Node& root, bool worldPaused) {
  if (root_ != &root || epoch_ != g_epoch)
    rebuild(root);
  else if (workSeq_ != g_workSeq)
    applyWorkChanges(root);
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
