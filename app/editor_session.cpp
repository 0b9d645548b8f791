/*
 * Runs the start-up, then steps the director until a screen is up and input runs, and only then
 * calls the editor's entry point, trying it once.
 */
#include "app/editor_session.h"

#include "app/play_session.h"
#include "core/constants.h"
#include "core/startup.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/editor_entry.h"
#include "engine/scene/node.h"

namespace quop {

void EditorSession::start() {
  StartupResult started = runStartup(gameModules());
  if (!started.titlePushed) {
    // What the title's loader will do: its scene up, input let in.
    director().replaceScene(Node::create("title stand-in"));
    setGameState(GS_MAINTITLE);
    director().resumeInput();
  }
}

void EditorSession::step() {
  director().step();
  // Either flag ends the attempts, so a missing entry point is logged once, not on every step.
  if (opened_ || missing_ || director().inputPaused() || director().sceneChangePending()) return;
  opened_ = callEditorEntryPoint();
  if (!opened_) {
    missing_ = true;
    logError("quop: this build has no level editor (nothing defines ", EDITOR_ENTRY_POINT, ")");
  }
}

}  // namespace quop
