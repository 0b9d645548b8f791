// The names by which the title and the save module reach world and level selection.
#include "engine/scene/value.h"
#include "menus/level_selection.h"
#include "menus/menu_names.h"
#include "persist/cloud_merge.h"

namespace quop::selection {
namespace {

// A value that is not a number gives nothing, which the callee receives as an absent state; a
// fraction loses its decimals.
std::optional<int> stateArg(CallArgs args, size_t i) {
  const Value& v = arg(args, i);
  if (v.isNumber()) return static_cast<int>(v.asNumber());
  return std::nullopt;
}

// Wraps an action without a result, because a defined function must return a Value; the caller
// gets an empty one.
void define(const char* name, void (*fn)(CallArgs)) {
  functions().define(name, [fn](CallArgs args) -> Value {
    fn(args);
    return {};
  });
}

}  // namespace

void setupLevelSelection() {
  define(CREATE_LEVEL_SELECTION_UI, [](CallArgs) { createLevelSelectionUI(); });
  define(DESTROY_LEVEL_SELECTION_UI, [](CallArgs) { destroyLevelSelectionUI(); });
  define(LEVEL_SELECTION_REFRESH_HOOK, [](CallArgs) { refreshLevelSelectionUI(); });
  define(ANIMATE_LEVEL_SELECTION_ON, [](CallArgs a) { animateLevelSelectionOn(stateArg(a, 0)); });
  define(ANIMATE_LEVEL_SELECTION_OFF, [](CallArgs a) { animateLevelSelectionOff(stateArg(a, 0)); });
  // Takes two states, and either can be absent without the other.
  define(ANIMATE_LEVEL_LAYER_IN,
         [](CallArgs a) { animateLevelLayerIn(stateArg(a, 0), stateArg(a, 1)); });
}

}  // namespace quop::selection
