/*
 * Runs the registered editor function, looked up afresh at each call, ignoring its result.
 */
#include "engine/scene/editor_entry.h"

#include "engine/scene/value.h"

namespace quop {

bool callEditorEntryPoint() {
  const Function* f = functions().find(EDITOR_ENTRY_POINT);
  if (!f || !f->fn) return false;
  f->call(CallArgs{});
  return true;
}

}  // namespace quop
