// What the HUD's files share: the module state's setters and the listener registration.
#pragma once

#include "hud/hud.h"

namespace quop::hud_internal {

void setHud(HudUIPtr hud);
void resetStarFlags();
// The play-test log's tap record, as the input router records a tap.
void recordTap(int episode, int level);
// onTapDown and onTapUp.
void registerTapListeners();
// hudOnStarChanged, hudOnGameOver, hudOnLevelClear and hudOnStarDestroyed.
void registerLevelListeners();
void unregisterListeners();

}  // namespace quop::hud_internal
