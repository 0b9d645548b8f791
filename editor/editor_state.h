// The editor's state: `currentState`, the one value that says what the designer is doing
// (read and written by the editor, the level objects' receivers and the UI's reference
// button), the node a re-parent drag would attach to, and the editor's layout constants.
#pragma once

#include "engine/base/handle.h"
#include "level/editor_hooks.h"

namespace quop {

class Node;

// The states the level runtime tells apart are in level/editor_hooks.h; these are the
// editor's own.
enum : int {
  STATE_MENUOPEN = 102,             // the command menu is shown
  STATE_CHOOSEOBJECT = 103,         // named, never set
  STATE_PLACEOBJECT = 104,          // a new object follows the pointer until it is placed
  STATE_ROTATE_SCALE_OBJECT = 105,  // a corner handle of the selection frame is dragged
  STATE_DIALOG = 109,               // the load or save dialog is open
};

// The inspector pane's width and the height of its scroll area (768 - 200).
inline constexpr int EDITOR_PANE_WIDTH = 240;
inline constexpr int EDITOR_PANE_HEIGHT = 568;

// STATE_INVALID at start and after an engine reset.
int currentState();
void setCurrentState(int state);

// The node under the pointer while STATE_ATTACH_NODE holds; null otherwise.
Node* currentAttachedNode();
void setCurrentAttachedNode(Node* node);

}  // namespace quop
