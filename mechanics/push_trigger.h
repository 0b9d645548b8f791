// The push plate: a button that every press from above slides to its other place and
// toggles, sending "onTriggerOn" or "onTriggerOff" when the press ends. Any fixture that is
// not a sensor presses it; it re-arms 0.2 s after a press.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The plate's own fields beside the shared ones; its `elapsedTime` times a press.
namespace push_trigger_fields {
inline constexpr Field<bool> MOVING{"moving"};
inline constexpr Field<double> ANIMATION_TIME{"animationTime"};
// The seconds since the last press ended.
inline constexpr Field<double> HIBERNATE_TIME{"hibernateTime"};
}  // namespace push_trigger_fields

// The record {started false, moving false, state false, responder, animationTime 1,
// elapsedTime 0} and "onStart", "onEnd" and a named "onUpdate".
void initPushTriggerComponent(UserComponent& comp);

// Registers the plate's functions by name and under their permanent ids (1005 to 1007).
// Calling it again changes nothing.
void setupPushTrigger();

}  // namespace quop
