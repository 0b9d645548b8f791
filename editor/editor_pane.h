// The inspector pane: the column at the right edge of the editor with the plus (add a
// component), attach and detach buttons and one roll-up per component of the inspected
// object, stacked under them and scrolled by a left-button drag.
#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "editor/editor_parts.h"
#include "editor/inspector_rollup.h"
#include "engine/base/handle.h"

namespace quop {

class Button;
class EventReceiver;
struct Event;

class EditorPane : public InspectorPane, public RollupHost {
 public:
  // The three buttons, the drag receiver over (0, 0, 240, 568) and the white background;
  // the caller attaches the pane and places it.
  EditorPane();

  // Removes every roll-up, purges the buttons and frees the node.
  void cleanup() override;

  // Appends the roll-up, attaches it under the pane one step higher and points it back at
  // the pane; `layout` or `refresh` places it.
  void addRollup(const std::shared_ptr<InspectorRollup>& rollup);
  // Purges every roll-up (each lets its observers go), then logs the observer registry.
  void removeAllRollups();
  // The first roll-up whose class is exactly R, or null.
  template <class R>
  R* findRollup() const {
    for (const auto& r : rollupList)
      if (typeid(*r) == typeid(R)) return static_cast<R*>(r.get());
    return nullptr;
  }
  // The roll-ups' summed widths and heights, as they stand.
  Vec2 getCachedRect() const;
  // The same after each roll-up restacked its children.
  Vec2 getRect() const override;
  // Stack the buttons, then the roll-ups, from the scroll offset down; `layout` restacks
  // each roll-up's children first.
  void refresh();
  void layout() override;

  // Drops the roll-ups and builds those of `object` (null: none).
  void refreshEditingObject(GameObject* object) override;
  // The same for the object inspected now.
  void refreshEditingObject() override;
  // Nothing when `object` is the one inspected already (or null while none is).
  void setEditingObject(Node* object) override;
  GameObject* inspectedObject() const override;

  // The drag scroll's handling of a pointer event (the pane's receiver calls it).
  bool handleMouse(const Event& e);

  std::vector<std::shared_ptr<InspectorRollup>> rollupList;
  std::shared_ptr<Button> plusButton, attachButton, detachButton;
  // 0 shows the top; a negative offset moves the content up by that much.
  double startPositionY = 0;

 private:
  void buildButtons();
  bool attachMouse(const Event& e);
  bool detachMouse(const Event& e);
  // The attach press is over: normal picture, no tracking, STATE_FREE.
  void endAttach();

  Handle<GameObject> editingObject_;
  bool inspecting_ = false;
  bool attachTracking_ = false;
  Handle<EventReceiver> receiver_;
};

// Fills the editor's pane slot: every entry to the editor scene makes an EditorPane.
void setupEditorPane();

}  // namespace quop
