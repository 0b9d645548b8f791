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

// Counts the changes that may concern every tree; a list made at another count is made
// again before it runs.
constinit uint64_t g_epoch = 1;
constinit Walk* g_walk = nullptr;

// The components whose work changed, in the order they were noted: a list brings itself up
// to date by moving just those in or out of itself at its next run. Sequence numbers count
// them; g_workBase is the number of the first one kept (what every list took in is dropped).
constinit uint64_t g_workSeq = 0;
constinit uint64_t g_workBase = 0;
constexpr size_t kMaxWorkChanges = 4096;  // past this every list is made again instead

std::vector<Handle<Component>>& workChanges() {
  static std::vector<Handle<Component>> changes;
  return changes;
}

// Every list alive, so that a change of a tree reaches each list made on it.
std::vector<UpdateList*>& allLists() {
  static std::vector<UpdateList*> lists;
  return lists;
}

// Every list is made again at its next run, so the work changes noted so far are done.
void everyListStale() {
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

std::vector<int> pathOf(const Node* n) {
  std::vector<int> path;
  for (; n && n->parent(); n = n->parent()) path.push_back(n->indexInParent());
  std::reverse(path.begin(), path.end());
  return path;
}

WalkKey walkKeyOf(const Component& c) {
  WalkKey k{pathOf(c.node())};
  if (GameObject* go = c.node() ? c.node()->gameObject() : nullptr) {
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == &c) k.component = static_cast<int>(i);
  }
  return k;
}

// Whether a walk from `root` reaches the node: it is under `root` and enabled, with every
// node above it.
bool walkedFrom(const Node& root, const Node* n) {
  for (; n; n = n->parent()) {
    if (!n->enabled()) return false;
    if (n == &root) return true;
  }
  return false;
}

// Whether a walk from `root` reaches the component.
bool walkedFrom(const Node& root, const Component& c) {
  const Node* n = c.node();
  return n && n->gameObject() && walkedFrom(root, n);
}

bool isWithin(const Node* n, const Node& top) {
  for (; n; n = n->parent())
    if (n == &top) return true;
  return false;
}

// What of a game object has work, in order.
void appendWork(const GameObject& go, std::vector<UpdateList::Entry>& out,
                UpdateList::Entry (*entryOf)(Component&)) {
  for (const auto& c : go.components())
    if (c->hasUpdateWork()) out.push_back(entryOf(*c));
}

}  // namespace

// The edits of a tree change, made on every list that holds the changed node.
struct ListEdits {
  template <typename Edit>
  static void onEach(Edit edit) {
    for (UpdateList* l : allLists()) edit(*l);
  }
  static void nodeGone(const Node& n) {
    onEach([&](UpdateList& l) {
      if (l.root_ != &n) return l.eraseSubtree(n);
      // The list's own tree goes: nothing of it may be read again.
      l.root_ = nullptr;
      l.stale_ = true;
      if (!l.running_) l.entries_.clear();
    });
  }
  // Drops the work changes that every list kept up to date has taken in.
  static void dropWorkChangesTakenIn() {
    uint64_t upTo = g_workSeq;
    for (const UpdateList* l : allLists())
      if (l->root_ && !l->stale_ && l->epoch_ == g_epoch) upTo = std::min(upTo, l->workSeq_);
    if (upTo <= g_workBase) return;
    auto& changes = workChanges();
    changes.erase(changes.begin(),
                  changes.begin() + static_cast<std::ptrdiff_t>(upTo - g_workBase));
    g_workBase = upTo;
  }
  static void subtreeLeaving(const Node& n) {
    onEach([&](UpdateList& l) { l.eraseSubtree(n); });
  }
  static void subtreeJoined(const Node& n) {
    onEach([&](UpdateList& l) { l.insertSubtree(n); });
  }
  static void ownComponentsLeaving(const Node& n) {
    onEach([&](UpdateList& l) { l.eraseOwnComponents(n); });
  }
  static void ownComponentsJoined(const Node& n) {
    onEach([&](UpdateList& l) { l.insertOwnComponents(n); });
  }
  static void componentLeaving(const Component& c) {
    onEach([&](UpdateList& l) { l.eraseComponent(c); });
  }
  static void componentJoined(Component& c) {
    onEach([&](UpdateList& l) { l.insertComponent(c); });
  }
  // Whether a list is made on the tree `c` is in: only such a list takes a work change in.
  // A tree no list is made on (one a tool builds and drops, a subtree not yet put under the
  // scene) is listed with the work it has when it joins one, so its changes are not kept:
  // kept, they would hold their components' handles until some list ran.
  static bool listedTreeHolds(const Component& c) {
    const Node* n = c.node();
    if (!n) return false;
    for (const UpdateList* l : allLists())
      if (l->root_ && isWithin(n, *l->root_)) return true;
    return false;
  }
};

std::set<int>& pauseExemptTypes() {
  static std::set<int> types;
  return types;
}

void updateTreeWillChange(const Node* n) {
  if (Walk* w = unchangedWalkOf(n)) w->noteChange();
}
void updateSubtreeLeaving(const Node& n) { ListEdits::subtreeLeaving(n); }
void updateSubtreeJoined(const Node& n) { ListEdits::subtreeJoined(n); }
void updateNodeGone(const Node& n) { ListEdits::nodeGone(n); }
void updateOwnComponentsLeaving(const Node& n) { ListEdits::ownComponentsLeaving(n); }
void updateOwnComponentsJoined(const Node& n) { ListEdits::ownComponentsJoined(n); }
void updateComponentLeaving(const Component& c) { ListEdits::componentLeaving(c); }
void updateComponentJoined(const Component& c) {
  ListEdits::componentJoined(const_cast<Component&>(c));
}

void updateWorkChanged(const Component& c) {
  if (!ListEdits::listedTreeHolds(c)) {
    // No list to take it in.
  } else if (workChanges().size() >= kMaxWorkChanges) {
    everyListStale();
  } else {
    workChanges().emplace_back(const_cast<Component*>(&c));
    ++g_workSeq;
  }
  Walk* w = unchangedWalkOf(c.node());
  // An engine component whose work ends or changes as it runs (an animation reaching its
  // last frame) leaves the rest of the step as it was: the list goes on, and takes the change
  // in at its next run. A user component's functions are read again after its update, so it
  // takes the plain walk.
  if (w && !(w->current && w->current->component == &c && !c.isUser())) w->noteChange();
}

void updatesChanged() {
  everyListStale();
  if (g_walk && !g_walk->changed) g_walk->noteChange();
}

UpdateList::UpdateList() { allLists().push_back(this); }

UpdateList::~UpdateList() {
  auto& lists = allLists();
  lists.erase(std::find(lists.begin(), lists.end(), this));
}

void UpdateList::clear() {
  entries_.clear();
  root_ = nullptr;
  stale_ = false;
  epoch_ = 0;
}

UpdateList::Entry UpdateList::entryOf(Component& c) {
  Entry e;
  e.component = &c;
  if (c.isUser()) {
    auto* uc = static_cast<UserComponent*>(&c);
    e.user = true;
    e.update = uc->resolvedUpdateFunction();
    e.onUpdate = uc->function("onUpdate");
    e.self = Value(uc);
  }
  return e;
}

bool UpdateList::editable(const Node& n) {
  if (!root_ || stale_ || epoch_ != g_epoch || !isWithin(&n, *root_)) return false;
  if (running_) {
    // The list is being gone through: the rest of this step walks the tree instead, and
    // the list is made again for the next one.
    stale_ = true;
    return false;
  }
  return true;
}

size_t UpdateList::firstAtOrAfter(const Node& n, int component) const {
  const WalkKey key{pathOf(&n), component};
  auto at = std::lower_bound(
      entries_.begin(), entries_.end(), key,
      [](const Entry& e, const WalkKey& k) { return walkKeyOf(*e.component) < k; });
  return static_cast<size_t>(at - entries_.begin());
}

// A subtree of the walk is one run of the list: from the first entry at or after its top
// node, as long as the entries' nodes lie within it.
void UpdateList::eraseSubtree(const Node& n) {
  if (!editable(n) || !walkedFrom(*root_, &n)) return;
  size_t first = firstAtOrAfter(n, 0), last = first;
  while (last < entries_.size() && isWithin(entries_[last].component->node(), n)) ++last;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                 entries_.begin() + static_cast<std::ptrdiff_t>(last));
}

void UpdateList::insertSubtree(const Node& n) {
  if (!editable(n) || !walkedFrom(*root_, &n)) return;
  std::vector<Entry> run;
  std::vector<const Node*> stack{&n};
  while (!stack.empty()) {
    const Node* at = stack.back();
    stack.pop_back();
    if (!at->enabled()) continue;
    if (const GameObject* go = at->gameObject()) appendWork(*go, run, &entryOf);
    for (size_t i = at->childCount(); i-- > 0;) stack.push_back(at->child(i));
  }
  if (run.empty()) return;
  const size_t first = firstAtOrAfter(n, 0);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                  std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
}

void UpdateList::eraseOwnComponents(const Node& n) {
  if (!editable(n) || !walkedFrom(*root_, &n)) return;
  size_t first = firstAtOrAfter(n, 0), last = first;
  while (last < entries_.size() && entries_[last].component->node() == &n) ++last;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                 entries_.begin() + static_cast<std::ptrdiff_t>(last));
}

void UpdateList::insertOwnComponents(const Node& n) {
  if (!n.gameObject() || !editable(n) || !walkedFrom(*root_, &n)) return;
  std::vector<Entry> own;
  appendWork(*n.gameObject(), own, &entryOf);
  if (own.empty()) return;
  const size_t first = firstAtOrAfter(n, 0);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                  std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
}

void UpdateList::eraseComponent(const Component& c) {
  const Node* n = c.node();
  if (!n || !editable(*n) || !walkedFrom(*root_, c)) return;
  const WalkKey key = walkKeyOf(c);
  const size_t at = firstAtOrAfter(*n, key.component);
  if (at < entries_.size() && entries_[at].component == &c)
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
}

void UpdateList::insertComponent(Component& c) {
  const Node* n = c.node();
  if (!n || !c.hasUpdateWork() || !editable(*n) || !walkedFrom(*root_, c)) return;
  const WalkKey key = walkKeyOf(c);
  const size_t at = firstAtOrAfter(*n, key.component);
  if (at < entries_.size() && entries_[at].component == &c) return;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entryOf(c));
}

void UpdateList::applyWorkChanges(Node& root) {
  const auto& changes = workChanges();
  for (uint64_t seq = workSeq_; seq < g_workSeq; ++seq) {
    Component* c = changes[seq - g_workBase].get();
    if (!c || !walkedFrom(root, *c)) continue;
    const WalkKey key = walkKeyOf(*c);
    auto at = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const Entry& e, const WalkKey& k) { return walkKeyOf(*e.component) < k; });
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
  ListEdits::dropWorkChangesTakenIn();
}

void UpdateList::rebuild(Node& root) {
  entries_.clear();
  root_ = &root;
  stale_ = false;
  epoch_ = g_epoch;
  workSeq_ = g_workSeq;
  ++builds_;
  ListEdits::dropWorkChangesTakenIn();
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
  if (root_ != &root || stale_ || epoch_ != g_epoch)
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
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_);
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
