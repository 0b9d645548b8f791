// The engine's global state as one unit: reset between tests, and the hooks with which
// engine modules reset their own state along with it.
#pragma once

#include <functional>
#include <string>

namespace quop {

// Back to a fresh engine: director, actions, device overrides, random seed, and every
// module that registered a reset hook (physics, resources, audio ...).
void resetEngine();
// Registers a function run by resetEngine(); registering a name again replaces it.
void addResetHook(const std::string& name, std::function<void()> fn);

}  // namespace quop
