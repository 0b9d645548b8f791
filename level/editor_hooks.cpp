/*
 * Holds the one set of callbacks through which level code reaches the editor, starting from
 * defaults that report no editor. Installing overwrites only the slots that carry a function, so
 * readers can call a slot without testing it. The set lives in resettable state: a reset brings
 * the defaults back, and the editor has to install its callbacks again.
 */
#include "level/editor_hooks.h"

#include "core/module_state.h"

namespace quop {
namespace {

// What the slots answer while no editor is there.
EditorHooks missingEditor() {
  // Each slot needs an entry here, because an empty std::function throws when called.
  EditorHooks h;
  h.currentState = [] { return STATE_INVALID; };
  h.setCurrentState = [](int) {};
  h.currentAttachedNode = []() -> Node* { return nullptr; };
  h.setCurrentAttachedNode = [](Node*) {};
  h.selection = []() -> Node* { return nullptr; };
  h.setSelection = [](Node*) {};
  h.selectionFrameOf = [](Node&) -> Node* { return nullptr; };
  h.clearCandidates = [] {};
  h.addCandidate = [](Node&) {};
  h.firstCandidate = []() -> Node* { return nullptr; };
  h.setSelectionIndex = [](int) {};
  h.updateClick = [](double, double) {};
  h.assignedNode = []() -> Node* { return nullptr; };
  h.setAssignedNode = [](Node*) {};
  h.performAssignment = [] {};
  return h;
}

struct State {
  EditorHooks hooks = missingEditor();
};
State& state() { return resettableState<State>("level.editorHooks"); }

template <class F>
void fill(F& slot, F& given) {
  // An empty slot in `given` is passed over, so installing in several parts adds up, and a later
  // part wins where both fill the same slot.
  if (given) slot = std::move(given);
}

}  // namespace

const EditorHooks& editorHooks() { return state().hooks; }

void installEditorHooks(EditorHooks given) {
  EditorHooks& h = state().hooks;
  fill(h.currentState, given.currentState);
  fill(h.setCurrentState, given.setCurrentState);
  fill(h.currentAttachedNode, given.currentAttachedNode);
  fill(h.setCurrentAttachedNode, given.setCurrentAttachedNode);
  fill(h.selection, given.selection);
  fill(h.setSelection, given.setSelection);
  fill(h.selectionFrameOf, given.selectionFrameOf);
  fill(h.clearCandidates, given.clearCandidates);
  fill(h.addCandidate, given.addCandidate);
  fill(h.firstCandidate, given.firstCandidate);
  fill(h.setSelectionIndex, given.setSelectionIndex);
  fill(h.updateClick, given.updateClick);
  fill(h.assignedNode, given.assignedNode);
  fill(h.setAssignedNode, given.setAssignedNode);
  fill(h.performAssignment, given.performAssignment);
}

}  // namespace quop
