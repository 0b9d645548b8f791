// The editor's spine: the entry `openEditor`, the enter and exit functions of the level scene
// in editor mode and in test play, which build and remove the editor's heads-up controls,
// and the way out. The editor has no update of its own: it acts in input callbacks, click
// handlers, render functions and these scene functions.
#pragma once

#include <memory>
#include <optional>

namespace quop {

class Action;
class Button;
class Checkbox;
class InspectorPane;
class KeyframeTimeline;
class Label;
class MultiStateButton;
class Node;

// Enters the designer mode: the engine's editor mode on, an empty level scene with the
// editor pair pushed over whatever is current, GS_EDITOR, STATE_FREE, the screen cleared
// before every frame; and the editor's key handler pushed. A second call while the editor is
// open does nothing.
void openEditor();
bool isEditorOpen();
// The way out (the command menu's Exit): the selection cleared, the editor scene popped, the
// editor mode off, GS_MAINTITLE, the editor's key handler removed.
void leaveEditor();

// The editor pair (editorOnEnter, editorOnExit) and the test-play pair (tryoutOnEnter,
// tryoutOnExit) on a level node.
void prepareEditorNode(Node& node);
void prepareEditorNodeForTryout(Node& node);
void editorOnEnter(Node& node);
void editorOnExit(Node& node);
void tryoutOnEnter(Node& node);
void tryoutOnExit(Node& node);

// The selection notifier: the pane inspects the object, the timeline shows while it has a
// keyframe animation.
void onSelectionChanged(Node* object);
// The undo notifier: the pane is built again (the provider never calls it).
void onUndoRedo(Action* action);
// Logs "Physics is: true" or "... false" and switches the physics world.
void onSwitchPhysics(bool on);
// The grid and angle buttons' steps.
void grid4Handler();
void grid16Handler();
void grid32Handler();
void grid0Handler();
void angle30Handler();
void angle45Handler();
void angle90Handler();
void angle0Handler();

// The controls while a level scene is current in the editor (built on every enter, removed
// on every exit); null otherwise.
struct EditorControls {
  std::shared_ptr<Label> nodeCount;
  std::shared_ptr<Checkbox> physicsSwitch;
  std::shared_ptr<MultiStateButton> gridButton;
  std::shared_ptr<MultiStateButton> angleButton;
  std::shared_ptr<Button> scrollerButton;
  std::shared_ptr<Checkbox> debugSwitch;
  std::shared_ptr<Checkbox> forebackSwitch;
  std::shared_ptr<InspectorPane> pane;
  std::shared_ptr<KeyframeTimeline> timeline;
  Node* gridNode = nullptr;
};
const EditorControls* editorControls();

}  // namespace quop
