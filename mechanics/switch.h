// The switch: a lever that an actor flips (the hero with a tap, the red apple by walking
// into it). It swings to its other end at its angular speed and, on arriving, turns its
// responder on or off; a dotted line joins it to the responder and shows its state.
//
// Actors reach it by name: "toggleSwitch" (fixture), "getSwitchState" and "isSwtichMoving"
// (component). The line is drawn by the render function of the switch's type as well, so
// that switches loaded from a level file draw it too (render functions are not stored).
#pragma once

#include "engine/scene/field.h"

#include <numbers>

namespace quop {

class Fixture;
class UserComponent;

// The switch's own fields; its `direction` is the swing under way (1 toward on, -1 toward off).
namespace switch_fields {
// Radians per second of the swing.
inline constexpr Field<double> SPEED{"speed"};
inline constexpr Field<bool> MOVING{"moving"};
// The angle the swing under way ends at.
inline constexpr Field<double> TARGET{"target"};
inline constexpr Field<bool> CONN_LINE_MAJOR_Y{"connLineMajorY"};
}  // namespace switch_fields

// The lever's two ends, in radians: off and on.
inline constexpr double SWITCH_OFF_ANGLE = -std::numbers::pi / 6;
inline constexpr double SWITCH_ON_ANGLE = std::numbers::pi / 6;

// Logs "initSwitchComponent"; the record {speed 1, moving false, responder, direction 1,
// target pi/6, state false, needConnLine true, connLineMajorY false}, the update and render
// functions, "onStart" and "onEnd".
void initSwitchComponent(UserComponent& comp);
// What the editor hands the engine beside the init function: it only logs.
void deinitSwitchComponent(UserComponent& comp);
// Flips the switch that owns the fixture, unless it is already swinging.
void toggleSwitch(Fixture& switchFixture);
// On (true) or off; it changes when a swing arrives, not when it starts.
bool getSwitchState(const UserComponent& comp);
bool isSwtichMoving(const UserComponent& comp);
// The init again, and the fixture marked as a switch for the actors.
void repairSwitchComponent(UserComponent& comp);

// Registers the switch's functions by name and under their permanent ids, and its type's
// render function. Calling it again changes nothing.
void setupSwitch();

}  // namespace quop
