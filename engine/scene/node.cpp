/*
 * Keeps the scene tree, in which nodes own their children and point back to their parent, and
 * tells the update lists about changes of shape, enable flag and game object. updateTreeWillChange
 * comes first, while the tree is untouched, because a walk in progress then notes where to go on.
 * Entries leave the lists before an edit and join after it, since their place is found through the
 * current parent links and child indices. Placement queries go to the transform and fall back to
 * neutral values without one.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/update_list.h"

namespace quop {

Node::Node() : EngineObject(Kind::Node) {}

// The lists are told while children and components still exist, because their entries point at
// those components. The kept owners go last, so they outlast the whole subtree.
Node::~Node() {
  updateTreeWillChange(this);
  updateNodeGone(*this);
  // Children first, then this node's own components.
  while (!children_.empty()) children_.pop_back();
  gameObject_.reset();
  keptUntilGone_.clear();
}

std::unique_ptr<Node> Node::create(std::string name) {
  auto n = createBare(std::move(name));
  auto go = std::make_unique<GameObject>();
  go->add<Transform>();
  n->setGameObject(std::move(go));
  return n;
}

std::unique_ptr<Node> Node::createBare(std::string name) {
  auto n = std::make_unique<Node>();
  n->name_ = std::move(name);
  return n;
}

// Serial 26 with the name door gives "Node: 0x1a door"; snprintf cuts a name that does not fit the
// buffer.
std::string Node::describe() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Node: 0x%llx%s%s", static_cast<unsigned long long>(serial()),
                name_.empty() ? "" : " ", name_.c_str());
  return buf;
}

Node* Node::addChild(std::unique_ptr<Node> child) {
  return insertChild(children_.size(), std::move(child));
}

Node* Node::insertChild(size_t index, std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  if (child->parent_) {
    logWarning("Node::insertChild: ", child->describe(), " still has a parent; detaching it");
    auto owned = child->parent_->removeChild(child.get());
    owned.release();  // the same object as `child`
  }
  updateTreeWillChange(this);
  Node* raw = child.get();
  raw->parent_ = this;
  // An index past the end appends, which is how SIZE_MAX means last.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  updateSubtreeJoined(*raw);
  raw->notifyTransformChangedInTree();
  return raw;
}

std::unique_ptr<Node> Node::removeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  updateTreeWillChange(this);
  // Must precede the erase: the lists locate the subtree by its child indices, so the child has to
  // be in place still.
  updateSubtreeLeaving(*child);
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

// Refusals come before the detach, so a false result leaves the tree as it was. The index counts
// after the removal: moving A to 2 within A, B, C first leaves B, C and then gives B, C, A.
bool Node::reparent(Node* newParent, size_t index) {
  if (!parent_ || !newParent || newParent == this) return false;
  for (Node* p = newParent; p; p = p->parent_)
    if (p == this) return false;  // would put a node under its own subtree
  auto self = parent_->removeChild(this);
  newParent->insertChild(index, std::move(self));
  return true;
}

int Node::indexInParent() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

// With z orders 1, 0, 1 the children come out as second, first, third: the stable sort keeps ties
// in child order.
std::vector<Node*> Node::childrenInDrawOrder() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  auto byZ = [](const Node* a, const Node* b) { return a->zOrder() < b->zOrder(); };
  // Children nearly always stand in z order already: then there is nothing to sort.
  if (!std::is_sorted(out.begin(), out.end(), byZ)) std::stable_sort(out.begin(), out.end(), byZ);
  return out;
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

void Node::release() {
  if (releasePending_) return;
  releasePending_ = true;
  director().releaseLater(this);
}

// The lists skip disabled nodes, so entries are taken out while the flag is still on and put in
// once it is on again.
void Node::setEnabled(bool on) {
  if (enabled_ == on) return;
  updateTreeWillChange(this);
  if (!on) updateSubtreeLeaving(*this);
  enabled_ = on;
  if (on) updateSubtreeJoined(*this);
  // Tell the components of the subtree whose effective state changed.
  bool effective = enabledInTree();
  if (!effective && on) return;  // an ancestor is still disabled
  std::vector<Node*> stack{this};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // A child disabled by its own flag stays disabled either way, so its whole subtree is passed
    // over.
    if (n != this && !n->enabled_) continue;
    if (n->gameObject_)
      for (const auto& c : n->gameObject_->components()) c->onEnabledChanged(effective);
    for (const auto& ch : n->children_) stack.push_back(ch.get());
  }
}

bool Node::enabledInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->enabled_) return false;
  return true;
}

// The old object leaves the lists and loses its node before the assignment destroys it. Null
// leaves the node without a game object.
void Node::setGameObject(std::unique_ptr<GameObject> go) {
  updateTreeWillChange(this);
  if (gameObject_) {
    updateOwnComponentsLeaving(*this);
    gameObject_->setNode(nullptr);
  }
  gameObject_ = std::move(go);
  if (gameObject_) {
    gameObject_->setNode(this);
    updateOwnComponentsJoined(*this);
    notifyTransformChangedInTree();
  }
}

void Node::notifyTransformChangedInTree() {
  if (gameObject_) gameObject_->notifyTransformChanged();
  // By handle: a component's reaction may free a child.
  if (children_.empty()) return;
  // Taken after this node's own components have reacted. Children added during the loop are not in
  // it, but insertChild notifies them itself.
  std::vector<Handle<Node>> kids;
  kids.reserve(children_.size());
  for (const auto& c : children_) kids.emplace_back(c.get());
  for (auto& h : kids)
    if (Node* c = h.get()) c->notifyTransformChangedInTree();
}

std::unique_ptr<GameObject> Node::takeGameObject() {
  updateTreeWillChange(this);
  if (gameObject_) {
    updateOwnComponentsLeaving(*this);
    gameObject_->setNode(nullptr);
  }
  return std::move(gameObject_);
}

Transform* Node::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

int Node::zOrder() const {
  Transform* t = transform();
  return t ? t->zOrder() : 0;
}
void Node::setZOrder(int z) {
  if (Transform* t = transform()) t->setZOrder(z);
}
Vec2 Node::position() const {
  Transform* t = transform();
  return t ? t->position() : Vec2{};
}
void Node::setPosition(Vec2 p) {
  if (Transform* t = transform()) t->setPosition(p);
}

Affine Node::localMatrix() const {
  Transform* t = transform();
  return t ? t->localMatrix() : Affine{};
}

Affine Node::worldMatrix() const {
  Affine m = localMatrix();
  // Each ancestor multiplies from the left, so a node under P under G gets G * P * local.
  for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

}  // namespace quop
