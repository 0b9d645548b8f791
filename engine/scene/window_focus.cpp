/*
 * Runs the game's handler for lost focus, looked up afresh on every call.
 */
#include "engine/scene/window_focus.h"

#include "engine/scene/value.h"

namespace quop {

bool callLostFocusEntryPoint() {
  const Function* f = functions().find(LOST_FOCUS_ENTRY_POINT);
  if (!f || !f->fn) return false;
  f->call(CallArgs{});
  return true;
}

}  // namespace quop
