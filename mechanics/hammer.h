// The hammer: a heavy head that rises along its axis, waits at the top and slams back down,
// killing any pawn it strikes from above while it slams; each strike thuds and raises dust.
// A hammer can run from the start or only while a sender (switch, plate) has it triggered.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The hammer's own fields beside the shared ones: the cycle's phases in seconds, the travel.
namespace hammer_fields {
inline constexpr Field<double> ATTACK_TIME{"attackTime"};
inline constexpr Field<double> COOLDOWN_TIME{"cooldownTime"};
inline constexpr Field<double> IDLE_TIME{"idleTime"};
inline constexpr Field<double> LENGTH{"length"};
inline constexpr Field<double> SOUND_TYPE{"soundType"};
// The strike of this cycle has thudded.
inline constexpr Field<bool> PLAYED_EFFECT{"played_effect"};
// The head's speed along its axis (positive while it slams).
inline constexpr Field<double> VELOCITY_Y{"velocity_y"};
// Where the head stood at the start.
inline constexpr Field<double> INIT_X{"init_x"};
inline constexpr Field<double> INIT_Y{"init_y"};
inline constexpr Field<Value> BODY{"body"};
}  // namespace hammer_fields

// The designer fields (attackTime 0.25, cooldownTime 1.25, idleTime 2 and elapsedTime 0 as
// typed numbers of step 0.1, length 130, needTrigger false, soundType 1) and the run flags;
// binds "onStart", "onUpdate", "onTriggerOn" and "onTriggerOff".
void initHammerComponent(UserComponent& comp);

// Registers the hammer's functions under their permanent ids. Calling it again changes
// nothing.
void setupHammer();

}  // namespace quop
