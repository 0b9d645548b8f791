// The level editor's state as the level runtime reads and writes it: the editor's state, the
// re-parent target, the selection, the click candidates and the pending reference
// assignment. The editor lives above the level runtime and fills these slots when it is set
// up; until then each slot answers as a game without an editor would (no editor open,
// nothing selected, nothing pending).
#pragma once

#include <functional>

namespace quop {

class Node;

// The editor's states that the level runtime tells apart.
enum : int {
  STATE_INVALID = 100,  // no editor open
  STATE_FREE = 101,
  STATE_ASSIGN_REF = 106,
  STATE_ATTACH_NODE = 107,
  STATE_TRYOUT = 108,
};

struct EditorHooks {
  std::function<int()> currentState;
  std::function<void(int)> setCurrentState;
  // The node under the pointer during a re-parent drag.
  std::function<Node*()> currentAttachedNode;
  std::function<void(Node*)> setCurrentAttachedNode;
  // EditorSelection: get and set (null clears it).
  std::function<Node*()> selection;
  std::function<void(Node*)> setSelection;
  // The selection frame's node of a selected node (its `editorHandler`), or null.
  std::function<Node*(Node&)> selectionFrameOf;
  // LoopingSelection: the candidate list of a click, its index, the last click.
  std::function<void()> clearCandidates;
  std::function<void(Node&)> addCandidate;
  std::function<Node*()> firstCandidate;  // null without candidates
  std::function<void(int)> setSelectionIndex;
  std::function<void(double, double)> updateClick;
  // RefAssignmentManager.
  std::function<Node*()> assignedNode;
  std::function<void(Node*)> setAssignedNode;
  std::function<void()> performAssignment;
};

// The slots in use, never empty: a slot nobody filled acts as a missing editor.
const EditorHooks& editorHooks();

// Fills the slots given (the editor's setup); slots left empty keep what they had. Reset
// with the engine.
void installEditorHooks(EditorHooks hooks);

}  // namespace quop
