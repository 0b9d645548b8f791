// The auto flip board: a responder that spins at its speed (degrees per second) from the
// angle where it stands, from the start or only once it is triggered, and stops where it is.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The board's own fields: degrees per second, and the angle its spin counts from.
namespace auto_flip_board_fields {
inline constexpr Field<double> SPEED{"speed"};
inline constexpr Field<double> PHASE{"phase"};
}  // namespace auto_flip_board_fields

// The record {speed 36, phase 0, elapsedTime 0, started false, needTrigger false} and
// "onTriggerOn", "onTriggerOff", "onStart" and a named "onUpdate".
void initAutoFlipboardComponent(UserComponent& comp);

// Registers the flip board's functions by name and under their permanent ids. Calling it
// again changes nothing.
void setupAutoFlipBoard();

}  // namespace quop
