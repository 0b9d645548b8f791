/*
 * Keeps named reset functions in one list, searched by name when registering and run front to
 * back.
 */
#include "engine/base/reset_hooks.h"

#include <utility>
#include <vector>

namespace quop {
namespace {
std::vector<std::pair<std::string, std::function<void()>>>& resetHooks() {
  static std::vector<std::pair<std::string, std::function<void()>>> hooks;
  return hooks;
}
}  // namespace

void addResetHook(const std::string& name, std::function<void()> fn) {
  for (auto& h : resetHooks()) {
    if (h.first == name) {
      h.second = std::move(fn);
      return;
    }
  }
  resetHooks().emplace_back(name, std::move(fn));
}

void runResetHooks() {
  // A hook must not register a new name while this runs: growing the vector would invalidate the
  // loop.
  for (auto& h : resetHooks())
    if (h.second) h.second();
}

}  // namespace quop
