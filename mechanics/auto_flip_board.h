// The auto flip board: a responder that spins at its speed (degrees per second) from the
// angle where it stands, from the start or only once it is triggered, and stops where it is.
#pragma once

namespace quop {

class UserComponent;

// The record {speed 36, phase 0, elapsedTime 0, started false, needTrigger false} and
// "onTriggerOn", "onTriggerOff", "onStart" and a named "onUpdate".
void initAutoFlipboardComponent(UserComponent& comp);

// Registers the flip board's functions by name and under their permanent ids. Calling it
// again changes nothing.
void setupAutoFlipBoard();

}  // namespace quop
