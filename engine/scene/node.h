// Scene-graph nodes: ordered children, enable flag, z order (through the transform),
// on-enter and on-exit functions and an optional game object. A node owns its children.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

namespace quop {

class GameObject;
class Transform;

class Node : public EngineObject {
 public:
  Node();
  ~Node() override;

  // A node with a game object that holds a transform: what game code normally wants.
  static std::unique_ptr<Node> create(std::string name = {});
  // A node without game object or transform (image rebuild, plain containers).
  static std::unique_ptr<Node> createBare(std::string name = {});

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  std::string describe() const override;

  // Children, in order.
  Node* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  // Adds as the last child (detaching a node that already has a parent is the caller's job).
  Node* addChild(std::unique_ptr<Node> child);
  Node* insertChild(size_t index, std::unique_ptr<Node> child);
  // Detaches a child and hands it back; null when it is not a child of this node.
  std::unique_ptr<Node> removeChild(Node* child);
  // Moves this node under a new parent, keeping it alive; false when it has no parent.
  bool reparent(Node* newParent, size_t index = SIZE_MAX);
  // Index among the parent's children, or -1.
  int indexInParent() const;
  // The children sorted by z order, ties in child order (draw order; hits go in reverse).
  std::vector<Node*> childrenInDrawOrder() const;
  Node* root();

  // Frees this node and its subtree at the next commit point of the step; safe inside
  // any callback. A node without parent that is not a scene cannot be released.
  void release();
  bool releasePending() const { return releasePending_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // True when this node and every ancestor is enabled.
  bool enabledInTree() const;

  GameObject* gameObject() const { return gameObject_.get(); }
  void setGameObject(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> takeGameObject();
  Transform* transform() const;

  int zOrder() const;
  void setZOrder(int z);
  Vec2 position() const;
  void setPosition(Vec2 p);

  std::function<void(Node&)> onEnter;
  std::function<void(Node&)> onExit;

  // Parent-space matrix of this node (identity without a transform).
  Affine localMatrix() const;
  // Matrix from this node's space to the space of its tree's root.
  Affine worldMatrix() const;
  Vec2 localToWorld(Vec2 p) const { return worldMatrix().apply(p); }
  Vec2 worldToLocal(Vec2 p) const { return worldMatrix().inverse().apply(p); }
  Vec2 localToWorldDirection(Vec2 v) const { return worldMatrix().applyVector(v); }
  Vec2 worldToLocalDirection(Vec2 v) const { return worldMatrix().inverse().applyVector(v); }
  double localToWorldRotation(double r) const { return r + worldMatrix().rotation(); }
  double worldToLocalRotation(double r) const { return r - worldMatrix().rotation(); }
  Vec2 worldPosition() const { return localToWorld({0, 0}); }

  // Tells every component of this node and of its subtree that it was placed anew.
  void notifyTransformChangedInTree();

  // Keeps `owner` until this node, its subtree and its components are gone (a load keeps
  // its watch over the records it made so).
  void keepUntilGone(std::shared_ptr<void> owner) { keptUntilGone_.push_back(std::move(owner)); }

 private:
  friend class Director;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::unique_ptr<GameObject> gameObject_;
  bool enabled_ = true;
  bool releasePending_ = false;
  std::vector<std::shared_ptr<void>> keptUntilGone_;
};

}  // namespace quop
