#include "ui/ui_record.h"

#include <vector>

#include "engine/base/reset_hooks.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {
namespace {

// Not a resettable state of the usual kind: freeing a record can add to it while it is
// being emptied, so it is emptied by swapping until nothing is left.
struct Releases {
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<UIRecordPtr> records;
};
Releases& releases() {
  static Releases r;
  static const bool hooked = [] {
    addResetHook("ui.releases", [] { flushUiReleases(); });
    director().addStepHook(StepPhase::AfterActions, "ui.releases", [] { flushUiReleases(); });
    return true;
  }();
  (void)hooked;
  return r;
}

}  // namespace

void releaseNodeLater(std::unique_ptr<Node> node) {
  if (node) releases().nodes.push_back(std::move(node));
}

void keepRecordUntilStepEnd(UIRecordPtr record) {
  if (record) releases().records.push_back(std::move(record));
}

void flushUiReleases() {
  Releases& r = releases();
  while (!r.nodes.empty() || !r.records.empty()) {
    std::vector<UIRecordPtr> records;
    records.swap(r.records);
    records.clear();  // may free nodes into r.nodes
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.swap(r.nodes);
  }
}

UIRecord::UIRecord() : alive_(std::make_shared<bool>(true)) {
  releases();  // the step that frees released nodes is hooked before the first one exists
  detached_ = Node::create();
  node_ = detached_.get();
}

UIRecord::~UIRecord() {
  *alive_ = false;
  freeNode();
}

GameObject* UIRecord::gameObject() const {
  Node* n = node();
  return n ? n->gameObject() : nullptr;
}

Transform* UIRecord::transform() const {
  Node* n = node();
  return n ? n->transform() : nullptr;
}

void UIRecord::cleanup() { freeNode(); }

void UIRecord::freeNode() {
  Node* n = node_.get();
  node_.reset();
  if (!n) {
    detached_.reset();
    return;
  }
  if (detached_) {
    releaseNodeLater(std::move(detached_));
  } else if (Node* parent = n->parent()) {
    releaseNodeLater(parent->removeChild(n));
  }
}

void UIRecord::attachTo(Node& parent) {
  Node* n = node_.get();
  if (!n) return;
  if (detached_) {
    parent.addChild(std::move(detached_));
  } else if (n->parent() != &parent) {
    n->reparent(&parent);
  }
}

void UIRecord::detach() {
  Node* n = node_.get();
  if (!n || detached_) return;
  if (Node* parent = n->parent()) detached_ = parent->removeChild(n);
}

std::function<void()> UIRecord::guarded(std::function<void()> fn) const {
  return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    auto cell = alive.lock();
    if (cell && *cell && fn) fn();
  };
}

}  // namespace quop
