/*
 * Wires the HUD's parts into the program: named script functions, the pause menu, score screen
 * entry points and tutorials are set up on the first call only.
 */
#include "core/input_router.h"
#include "engine/scene/value.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "hud/pause_ui.h"
#include "hud/score_ui.h"
#include "hud/title_tutorial.h"
#include "hud/tutorial_card.h"
#include "level/game_arbiter.h"

namespace quop {

void setupHud() {
  static const bool once = [] {
    // The input router feeds the cursor auto-hide during play.
    functions().define(HUD_UPDATE_MOUSE_POSITION, [](CallArgs args) -> Value {
      updateMousePosition(arg(args, 0).asNumber(), arg(args, 1).asNumber());
      return {};
    });
    setupPauseUI();
    defineScorePostEntryPoints();
    setupTutorialCards();
    gallery::setupTitleTutorial();
    return true;
  }();
  (void)once;
  // Outside the once block, so each call of setupHud installs the callback again.
  GameArbiter::setLevelLoadFailedCallback(onLevelLoadFailed);
}

}  // namespace quop
