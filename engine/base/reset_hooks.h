// Hooks with which engine and game modules reset their own state along with the engine's
// reset (between tests, and when the game starts over).
#pragma once

#include <functional>
#include <string>

namespace quop {

// Registers a function run by resetEngine(); registering a name again replaces it.
void addResetHook(const std::string& name, std::function<void()> fn);
// Runs every registered hook in the order of first registration.
void runResetHooks();

}  // namespace quop
