// The editor's share of input: every event that reaches the input router while gameState is
// GS_EDITOR, and every key event while the editor is open (through its key handler), handled
// by the editor state. An event that matches no rule of the state is ignored.
#pragma once

namespace quop {

struct Event;

// STATE_FREE: a middle-button drag pans the camera, a right press opens the command menu, a
// left release left of the inspector's strip clears the selection. STATE_MENUOPEN: a right
// release closes the menu. STATE_PLACEOBJECT: the selected object follows the pointer,
// snapped and floored; a left press places it, a right press frees it. STATE_TRYOUT: a key
// press is GameArbiter::quop, a release GameArbiter::quopRelease. Other states: nothing.
void editorCommandModeProcessEvent(const Event& event);

}  // namespace quop
