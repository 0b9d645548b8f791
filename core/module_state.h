// Module state that an engine reset puts back to its defaults: one struct per module, made
// on first use, reset between tests along with the engine.
#pragma once

#include "engine/base/reset_hooks.h"

namespace quop {

// The module's one `State`, registered under `hookName` to be reset by resetEngine().
template <class State>
State& resettableState(const char* hookName) {
  static State instance;
  static const bool hooked = [hookName] {
    addResetHook(hookName, [] { instance = State{}; });
    return true;
  }();
  (void)hooked;
  return instance;
}

}  // namespace quop
