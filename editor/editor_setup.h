// The editor's set-up at start-up: its entry point and its input handler defined by name,
// and the level runtime's editor slots filled with the editor's state.
#pragma once

namespace quop {

// Calling it again changes nothing.
void setupEditor();

}  // namespace quop
