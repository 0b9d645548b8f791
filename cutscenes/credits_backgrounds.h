// Behind and around the staff roll: the four background scenes of the credits, the changer
// that cross-fades them every 32.5 s, and the tableau in front of them (the hero pushing a
// stone, a red apple at a hold switch, eight dancers), which the stone sweeps away after
// 118 s.
#pragma once

#include "core/execution.h"
#include "engine/base/geometry.h"

namespace quop::cutscenes {

struct CreditsUI;

// Seconds of each wait and cross-fade of the changer, and of the stone's rolling in place.
inline constexpr double BACKGROUND_WAIT_SECONDS = 32.5;
inline constexpr double BACKGROUND_FADE_SECONDS = 0.5;
inline constexpr double STONE_ROLLS_AWAY_AFTER = 118;
inline constexpr const char* PUSHED_APPLE_PICTURE = "red_apple/death-by-pursh.yaml";

// Loads "credits_1.dat" to "credits_4.dat": the first attached to the record's node, the
// others waiting at alpha 0. A file that does not load is logged and stands as an empty node.
void loadCreditsBackgrounds(CreditsUI& ui);
// The scale of the backgrounds and masks: the screen in HUD units over the 1024 x 768 design
// screen; (1, 1) in level-mapping mode.
Vec2 creditsBackgroundScale();
// The changer's twelve steps: three times wait, attach the next, cross-fade, free the last.
ExecutionPtr makeBackgroundChanger(CreditsUI& ui);
// The tableau's widgets with their update components, placed for the display class.
void createCreditsFigures(CreditsUI& ui);

}  // namespace quop::cutscenes
