/*
 * Connects the editor to the rest of the engine. Two functions are defined by name, so the engine
 * can open the editor and pass it events without calling it directly; a table of hooks gives the
 * level runtime access to the editor's state. The pane, the command menu, the timeline and the
 * roll-up builders are then registered.
 */
#include "editor/editor_setup.h"

#include "core/input_router.h"
#include "editor/command_menu.h"
#include "editor/editor_input.h"
#include "editor/editor_pane.h"
#include "editor/editor_scene.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/engine_rollups.h"
#include "editor/fixture_rollup.h"
#include "editor/joint_rollup.h"
#include "editor/particle_rollup.h"
#include "editor/timeline.h"
#include "editor/user_rollup.h"
#include "engine/scene/editor_entry.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "level/editor_hooks.h"

namespace quop {
namespace {

void defineNames() {
  // The static initialiser runs a single time per process, so a repeated set-up does not define
  // the names twice.
  static const bool once = [] {
    functions().define(EDITOR_ENTRY_POINT, [](CallArgs) -> Value {
      openEditor();
      return {};
    });
    functions().define(EDITOR_PROCESS_EVENT, [](CallArgs args) -> Value {
      // An argument that holds no event is ignored.
      if (const Event* e = eventOf(arg(args, 0))) editorCommandModeProcessEvent(*e);
      return {};
    });
    return true;
  }();
  (void)once;
}

// What the editor-object receivers of the level runtime read and write.
EditorHooks hooks() {
  // Each hook forwards to the editor's own accessors, so both sides work on the same state and no
  // copy has to be kept in step.
  EditorHooks h;
  h.currentState = currentState;
  h.setCurrentState = setCurrentState;
  h.currentAttachedNode = currentAttachedNode;
  h.setCurrentAttachedNode = setCurrentAttachedNode;
  h.selection = EditorSelection::get;
  h.setSelection = EditorSelection::set;
  h.selectionFrameOf = [](Node& n) { return EditorSelection::frameNodeOf(n); };
  h.clearCandidates = LoopingSelection::clearCandidates;
  h.addCandidate = LoopingSelection::addCandidate;
  // Place 1 is the candidate added first; null when there is none.
  h.firstCandidate = [] { return LoopingSelection::candidateAt(1); };
  h.setSelectionIndex = LoopingSelection::setIndex;
  h.updateClick = LoopingSelection::updateClick;
  h.assignedNode = RefAssignmentManager::getAssignedNode;
  h.setAssignedNode = RefAssignmentManager::setAssignedNode;
  h.performAssignment = RefAssignmentManager::performAssignment;
  return h;
}

}  // namespace

void setupEditor() {
  defineNames();
  // The slots are reset with the engine: filled on every set-up.
  installEditorHooks(hooks());
  setupEditorPane();
  setupCommandMenu();
  registerEngineRollups();
  registerParticleRollup();
  registerTimeline();
  registerUserRollup();
  registerFixtureRollup();
  registerJointRollup();
}

}  // namespace quop
