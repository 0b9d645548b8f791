// The pressure plate: a sender that stays on while something presses it from above. It
// sinks and sends "onTriggerOn" once fully down, and half a second after the last presser
// has gone it rises and sends "onTriggerOff" once fully up. Any fixture that is not a sensor
// presses it: hero, enemy, box or stone.
#pragma once

namespace quop {

class UserComponent;

// The record {started false, state false, responder, effectiveContacts (empty)} and
// "onStart", "onEnd" and a named "onUpdate".
void initPressureTriggerComponent(UserComponent& comp);

// Registers the plate's functions by name and under their permanent ids (1008 to 1010).
// Calling it again changes nothing.
void setupPressureTrigger();

}  // namespace quop
