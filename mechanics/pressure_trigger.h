// The pressure plate: a sender that stays on while something presses it from above. It
// sinks and sends "onTriggerOn" once fully down, and half a second after the last presser
// has gone it rises and sends "onTriggerOff" once fully up. Any fixture that is not a sensor
// presses it: hero, enemy, box or stone.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The plate's own fields; its `direction` is 1 sinking, -1 rising, 0 still.
namespace pressure_trigger_fields {
// The objects pressing it from above.
inline constexpr Field<TablePtr> EFFECTIVE_CONTACTS{"effectiveContacts"};
inline constexpr Field<double> PROGRESS{"progress"};
inline constexpr Field<double> TOTAL_PROGRESS{"totalProgress"};
inline constexpr Field<double> OFF_TO_ON_SPEED{"offToOnSpeed"};
inline constexpr Field<double> ON_TO_OFF_SPEED{"onToOffSpeed"};
// The seconds since the last presser went.
inline constexpr Field<double> LIFT_TIMER{"liftTimer"};
}  // namespace pressure_trigger_fields

// The record {started false, state false, responder, effectiveContacts (empty)} and
// "onStart", "onEnd" and a named "onUpdate".
void initPressureTriggerComponent(UserComponent& comp);

// Registers the plate's functions by name and under their permanent ids (1008 to 1010).
// Calling it again changes nothing.
void setupPressureTrigger();

}  // namespace quop
