// The parts of the editor that are built by later steps: the command menu, the inspector pane
// and the keyframe timeline, as the editor scene drives them. The scene reaches them through
// these slots; an empty slot is a part not built yet (no menu opens, no pane or timeline is
// shown). The editor's set-up fills them.
#pragma once

#include <functional>
#include <memory>

#include "ui/widget.h"

namespace quop {

class GameObject;
class Node;

// The inspector pane: shows the components of the object it inspects.
class InspectorPane : public UIWidget {
 public:
  // Inspects the object (null empties the pane).
  virtual void setEditingObject(Node* object) = 0;
  // Builds the pane again for the object it inspects.
  virtual void refreshEditingObject() = 0;
};

// The keyframe timeline over the top of the screen.
class KeyframeTimeline : public UIWidget {
 public:
  virtual void setEditingObject(GameObject* object) = 0;
};

struct EditorParts {
  // Makes the command menu's entries and removes them again.
  std::function<void()> buildMenu;
  std::function<void()> removeMenu;
  std::function<std::shared_ptr<InspectorPane>()> makePane;
  std::function<std::shared_ptr<KeyframeTimeline>(double width, double height)> makeTimeline;
};
// The slots; emptied with the engine's reset.
EditorParts& editorParts();

// In STATE_FREE only: the menu's entries are made and the state becomes STATE_MENUOPEN.
// Without a menu nothing happens.
void openEditorMenu();
// In STATE_MENUOPEN only: the entries go and the state becomes STATE_FREE.
void closeEditorMenu();

}  // namespace quop
