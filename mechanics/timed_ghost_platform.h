// The earlier ghost platform, on a timer: solid for a time, fading out, passable for a time,
// fading in, and solid again, in an endless cycle that begins at a designer-set phase when
// the level starts, or on "onAction" from a sender when it waits for a trigger. Its body is
// switched with the cycle; the sprites of its node and of its direct children fade with it.
//
// Nothing of the game uses it: the ghost platform that levels and the editor hold is the
// trigger-driven one (ghost_platform.h). No component type names this init function, and
// its functions are bound without names in the function registry or permanent ids.
#pragma once

#include "engine/scene/field.h"

namespace quop {
class UserComponent;
}

namespace quop::legacy_actor {

// The platform's own fields beside `started` and `elapsedTime` (mechanics/level_object.h).
namespace timed_ghost_platform_fields {
// Typed numbers for the designer, in seconds, edited in steps of 0.05.
inline constexpr Field<Value> SOLID_PERIOD{"solidPeriod"};
inline constexpr Field<Value> GHOST_PERIOD{"ghostPeriod"};
// Each fade's length: the fade-out ends as the solid time ends, the fade-in as the
// passable time ends.
inline constexpr Field<Value> TRANS_PERIOD{"transPeriod"};
// Where in the cycle, from the beginning of the solid time, the platform starts.
inline constexpr Field<Value> PHASE{"phase"};
inline constexpr double PARAMETER_STEP = 0.05;
// In its solid time: its body is active.
inline constexpr Field<bool> IS_SOLID{"isSolid"};
// Waits for "onAction" instead of starting with the level.
inline constexpr Field<bool> NEED_TRIGGER{"needTrigger"};
}  // namespace timed_ghost_platform_fields

// A new record {solidPeriod 1.25, ghostPeriod 0.75, transPeriod 0.1, phase 0.75,
// elapsedTime 0, started false, isSolid true, needTrigger false}; binds "onStart" to
// startGhost, "onUpdate" to updateGhost and "onAction" to triggerGhost.
void initGhostPlatformComponent(UserComponent& comp);
// Play begins: the clock back to 0; waiting for "onAction" with needTrigger, else running at
// once from the phase.
void startGhost(UserComponent& comp);
// One fixed step of the running cycle.
void updateGhost(UserComponent& comp);
// Starts the cycle at the phase, or starts it there again.
void triggerGhost(UserComponent& comp);

}  // namespace quop::legacy_actor
