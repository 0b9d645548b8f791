#include "ui/ui_manager.h"

#include <map>
#include <utility>

#include "core/module_state.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "ui/widget.h"

namespace quop::UIManager {
namespace {

struct Entry {
  Handle<Node> node;
  UIRecordPtr record;
};

struct State {
  // Keyed by the node's liveness cell, which the entry's handle keeps from being reused.
  std::map<const Liveness*, Entry> registeredWidgets;
  int can_cover_z = 0;
  bool lift_z_order_toggle = false;
};

State& state() {
  static State instance;
  static const bool hooked = [] {
    addResetHook("ui.manager", [] {
      // The old entries go after the new state is in place: freeing a record may come back.
      { State old = std::exchange(instance, State{}); }
      flushUiReleases();
    });
    return true;
  }();
  (void)hooked;
  return instance;
}

void prune(State& s) {
  for (auto it = s.registeredWidgets.begin(); it != s.registeredWidgets.end();) {
    if (it->second.node) {
      ++it;
    } else {
      keepRecordUntilStepEnd(std::move(it->second.record));
      it = s.registeredWidgets.erase(it);
    }
  }
}

Node& parentOr(Node* parentNode) { return parentNode ? *parentNode : director().hud(); }

}  // namespace

void addWidget(const UIRecordPtr& widget, Node* parentNode) {
  Node* n = widget ? widget->node() : nullptr;
  if (!n) return;
  State& s = state();
  prune(s);
  if (s.lift_z_order_toggle) n->setZOrder(++s.can_cover_z);
  widget->attachTo(parentOr(parentNode));
  s.registeredWidgets[n->liveness().get()] = Entry{Handle<Node>(n), widget};
}

void lift_z_order_begin() {
  state().lift_z_order_toggle = true;
  state().can_cover_z = 0;
}

void lift_z_order_end() { state().lift_z_order_toggle = false; }

void hideAll() { director().hud().setEnabled(false); }
void showAll() { director().hud().setEnabled(true); }
void hideWidget(UIWidget& widget) { widget.setVisible(false); }
void showWidget(UIWidget& widget) { widget.setVisible(true); }

bool hasWidget(const UIRecord& widget, Node* parentNode) {
  Node* n = widget.node();
  return n && n->parent() == &parentOr(parentNode);
}

void removeWidget(UIRecord& widget, Node* parentNode) {
  Node* n = widget.node();
  if (!n) return;
  if (hasWidget(widget, parentNode)) widget.detach();
  State& s = state();
  auto it = s.registeredWidgets.find(n->liveness().get());
  if (it != s.registeredWidgets.end()) {
    // A widget removed inside its own handler stays alive until the handler is done.
    keepRecordUntilStepEnd(std::move(it->second.record));
    s.registeredWidgets.erase(it);
  }
  prune(s);
}

void removeWidgetPurge(UIRecord& widget, Node* parentNode) {
  // Held for the call: dropping the entry may drop the last reference.
  UIRecordPtr hold = widget.weak_from_this().lock();
  removeWidget(widget, parentNode);
  widget.cleanup();
}

UIRecordPtr registeredWidget(const Node* node) {
  if (!node) return nullptr;
  auto& m = state().registeredWidgets;
  auto it = m.find(node->liveness().get());
  return it != m.end() && it->second.node ? it->second.record : nullptr;
}

size_t registeredCount() {
  prune(state());
  return state().registeredWidgets.size();
}

}  // namespace quop::UIManager
