#include "engine/engine.h"

#include <utility>
#include <vector>

#include "engine/device.h"
#include "engine/director.h"
#include "engine/random.h"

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

void resetEngine() {
  director().reset();
  // Module hooks run after the scenes are gone, so that nothing refers to what they free.
  for (auto& h : resetHooks())
    if (h.second) h.second();
  device().clearOverrides();
  rng().seed(1);
}

}  // namespace quop
