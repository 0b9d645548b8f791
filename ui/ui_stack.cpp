/*
 * Keeps a stack of integer menu states and notifies the entries on both sides whenever the top
 * changes. The stack and the title override share one resettable State.
 */
#include "ui/ui_stack.h"

#include <vector>

#include "core/module_state.h"
#include "engine/base/log.h"

namespace quop::UIStack {
namespace {

struct Entry {
  int state;
  Callback pushedCallback, popedCallback, gainTopCallback, lostTopCallback;
};
struct State {
  std::vector<Entry> stack;  // bottom first
  int overrideOnTitle = 0;
};
State& state() { return resettableState<State>("ui.stack"); }

// Silent on an empty stack, unlike getTop, so push and pop can use it freely.
std::optional<int> topState() {
  auto& s = state().stack;
  return s.empty() ? std::nullopt : std::optional<int>(s.back().state);
}

}  // namespace

void push(int newState, Callback pushedCallback, Callback popedCallback, Callback gainTopCallback,
          Callback lostTopCallback) {
  auto& s = state().stack;
  std::optional<int> previous = topState();
  if (!s.empty() && s.back().lostTopCallback) {
    // Runs a copy: a callback that itself pushes or pops could move or destroy the stored function
    // mid-call.
    Callback lost = s.back().lostTopCallback;
    lost(newState);
  }
  // pushedCallback is copied, not moved, because it is still called below.
  s.push_back({newState, pushedCallback, std::move(popedCallback), std::move(gainTopCallback),
               std::move(lostTopCallback)});
  if (pushedCallback) pushedCallback(previous);
}

void pop() {
  auto& s = state().stack;
  if (s.empty()) {
    logWarning("UIStack: pop on an empty menu-state stack; ignored");
    return;
  }
  Entry popped = std::move(s.back());
  s.pop_back();
  std::optional<int> now = topState();
  if (popped.popedCallback) popped.popedCallback(now);
  // Tested after the popped callback, which may have changed the stack; whichever entry is on top
  // now is told.
  if (!s.empty() && s.back().gainTopCallback) {
    Callback gain = s.back().gainTopCallback;
    gain(popped.state);
  }
}

std::optional<int> getTop() {
  std::optional<int> top = topState();
  if (!top) logWarning("UIStack: getTop on an empty menu-state stack");
  return top;
}

size_t depth() { return state().stack.size(); }

int overrideOnTitleState() { return state().overrideOnTitle; }
void setOverrideOnTitleState(int newState) { state().overrideOnTitle = newState; }

}  // namespace quop::UIStack
