// The window's loss of focus, told to the game: the director calls this entry point by name
// when a switch-out event is dispatched (the game opens its pause menu there).
#pragma once

namespace quop {

inline constexpr const char* LOST_FOCUS_ENTRY_POINT = "createPauseUILostFocus";

// Calls the entry point; false when nothing defines it.
bool callLostFocusEntryPoint();

}  // namespace quop
