/*
 * Routes key events from one controller widget to the last entry of a vector of handlers. All of
 * it lives in one State object, reached through state(), which also registers the reset that
 * empties it. Screens push with SetEventCallback() and remove by token, while CleanMenuItem() pops
 * by position. The stack is independent of the controller: handlers can be pushed before it
 * exists, but they get no keys until InitialController() has run.
 */
#include "ui/key_handler_stack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct Entry {
  uint64_t id;
  KeyEventCallback callback;
};

struct State {
  std::vector<Entry> stack;  // top last
  // Starts at 1 because a token with id 0 means no handler.
  uint64_t nextId = 1;
  std::shared_ptr<OuyaController> controller;
  std::vector<std::shared_ptr<UIWidget>> menuItems;  // emptied by CleanMenuItem, filled by none
};

State& state() {
  static State instance;
  // The static initializer registers the reset hook once, on the first use of the state.
  static const bool hooked = [] {
    addResetHook("ui.keyHandlerStack", [] {
      { State old = std::exchange(instance, State{}); }
      // By now the old state has been destroyed, and since it was swapped out first, code run by
      // its handlers' or widgets' destructors saw a fresh, empty state.
      flushUiReleases();
    });
    return true;
  }();
  (void)hooked;
  return instance;
}

// Every key event that reaches the controller: to the top handler, then claimed.
bool dispatchKey(const Event& e) {
  // An empty callback on top gets nothing called but still blocks the handlers below it.
  auto& stack = state().stack;
  if (!stack.empty()) {
    KeyEventCallback top = stack.back().callback;  // it may remove itself while it runs
    if (top) top(e);
  }
  return true;
}

// Window tests read the depth from the log to see that every screen gives back the keys it took.
void logDepth(const char* what) {
  logDebug("Key handlers: ", state().stack.size(), " after ", what);
}

}  // namespace

OuyaController::OuyaController() {
  GameObject* go = gameObject();
  userScript_ = addUserComponent(*go, GENERIC_USERSCRIPT_TYPE);
  input_ = go->add<EventReceiver>();
  const DisplayConstants& d = displayConstants();
  input_->setBox(0, 0, d.FAKE_SCREEN_WIDTH, d.FAKE_SCREEN_HEIGHT);
  input_->wantsKeys = true;
  input_->onKey = [](EventReceiver&, const Event& e) { return dispatchKey(e); };
}

void InitialController() {
  State& s = state();
  // A controller whose node is gone counts as absent, so a new one is made; the handlers on the
  // stack stay.
  if (s.controller && s.controller->node()) return;
  logInfo("[Ouya Controller Initial]...");
  s.controller = std::make_shared<OuyaController>();
  s.controller->setPos(UDIM(0, 0));
  UIManager::addWidget(s.controller);
  s.controller->activite = true;
}

KeyHandlerToken SetEventCallback(KeyEventCallback callbackFunc) {
  State& s = state();
  KeyHandlerToken token{s.nextId++};
  s.stack.push_back({token.id, std::move(callbackFunc)});
  logDepth("push");
  return token;
}

bool RemoveEventCallback(KeyHandlerToken token) {
  auto& stack = state().stack;
  auto it =
      std::find_if(stack.begin(), stack.end(), [&](const Entry& e) { return e.id == token.id; });
  // Erasing from the middle keeps the order of the rest, so the top handler goes on receiving keys
  // when a screen below it closes first.
  if (!token || it == stack.end()) return false;
  stack.erase(it);
  logDepth("removal");
  return true;
}

void CleanMenuItem() {
  State& s = state();
  s.menuItems.clear();
  logInfo("[CleanMenuItem]");
  if (s.stack.empty()) return;
  // The popped handler's token matches nothing afterwards, so its owner's later
  // RemoveEventCallback() returns false and leaves the others alone.
  s.stack.pop_back();
  logDepth("pop");
}

std::shared_ptr<OuyaController> GetOuyaController() {
  State& s = state();
  return s.controller && s.controller->node() ? s.controller : nullptr;
}

void AddMenuItem(const std::shared_ptr<UIWidget>&) {}
void SetCurrentActiviteItem(int) {}

size_t keyHandlerDepth() { return state().stack.size(); }

}  // namespace quop
