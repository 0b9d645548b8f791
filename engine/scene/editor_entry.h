// The designer mode's entry point: a game that carries an editor defines it by name, and the
// host calls it (nothing in the game itself does).
#pragma once

namespace quop {

inline constexpr const char* EDITOR_ENTRY_POINT = "openEditor";

// Calls the entry point; false when nothing defines it.
bool callEditorEntryPoint();

}  // namespace quop
