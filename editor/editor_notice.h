// One line of text at the top of the editor's screen that says how the last command that
// could fail went (a prefab written or not). It stays until the next notice or the editor's
// end.
#pragma once

#include <string>

namespace quop {

// Shows `text` in red below the node count, in place of the notice before.
void showEditorNotice(const std::string& text);
void clearEditorNotice();
// The notice shown now; empty without one.
std::string editorNoticeText();

}  // namespace quop
