/*
 * Holds the editor's current state number and the attach target in one resettable slot; the setter
 * checks no transition, so callers keep the order.
 */
#include "editor/editor_state.h"

#include "core/module_state.h"
#include "engine/scene/node.h"

namespace quop {
namespace {

struct State {
  int current = STATE_INVALID;
  Handle<Node> attached;
};
State& state() { return resettableState<State>("editor.state"); }

}  // namespace

int currentState() { return state().current; }
void setCurrentState(int s) { state().current = s; }

Node* currentAttachedNode() { return state().attached.get(); }
void setCurrentAttachedNode(Node* node) { state().attached = node; }

}  // namespace quop
