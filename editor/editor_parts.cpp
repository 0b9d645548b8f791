/*
 * Keeps the editor's part slots in resettable state and moves the command menu between STATE_FREE
 * and STATE_MENUOPEN; opening needs a filled buildMenu, while closing works without removeMenu.
 */
#include "editor/editor_parts.h"

#include "core/module_state.h"
#include "editor/editor_state.h"

namespace quop {

EditorParts& editorParts() { return resettableState<EditorParts>("editor.parts"); }

void openEditorMenu() {
  if (currentState() != STATE_FREE || !editorParts().buildMenu) return;
  editorParts().buildMenu();
  setCurrentState(STATE_MENUOPEN);
}

void closeEditorMenu() {
  if (currentState() != STATE_MENUOPEN) return;
  if (editorParts().removeMenu) editorParts().removeMenu();
  setCurrentState(STATE_FREE);
}

}  // namespace quop
