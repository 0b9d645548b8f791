// The fragile board: a platform that breaks shortly after it is pressed (a pawn landing on
// it or hanging from it, or any loose body touching it). It cracks with a sound and its
// animation, its body goes a moment later so that whoever stands on it falls, and its node
// goes when the crack has played.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The board's own fields; its `started` runs the wait after a press, its `elapsedTime` times it.
namespace fragile_board_fields {
// Seconds from the press to the crack.
inline constexpr Field<double> CRASH_TIME{"crashTime"};
// Seconds since the crack; 0 before it.
inline constexpr Field<double> ANIMATION_TAKE_EFFECT_TIMER{"animationTakeEffectTimer"};
}  // namespace fragile_board_fields

// The record {crashTime 0.6 (a typed number of step 0.1), elapsedTime 0, started false};
// binds "onStart" and "onUpdate".
void initFragileBoardComponent(UserComponent& comp);

// Registers the board's functions under their permanent ids. Calling it again changes
// nothing.
void setupFragileBoard();

}  // namespace quop
