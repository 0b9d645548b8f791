// The push plate: a button that every press from above slides to its other place and
// toggles, sending "onTriggerOn" or "onTriggerOff" when the press ends. Any fixture that is
// not a sensor presses it; it re-arms 0.2 s after a press.
#pragma once

namespace quop {

class UserComponent;

// The record {started false, moving false, state false, responder, animationTime 1,
// elapsedTime 0} and "onStart", "onEnd" and a named "onUpdate".
void initPushTriggerComponent(UserComponent& comp);

// Registers the plate's functions by name and under their permanent ids (1005 to 1007).
// Calling it again changes nothing.
void setupPushTrigger();

}  // namespace quop
