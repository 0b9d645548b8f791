// The rope: a hanging chain of segments, each a child of the one above, the top one hung from
// a node without a rope. The hero who touches a segment while he holds the tap is caught:
// he hangs on and the chain swings with him; letting go throws him off along the swing.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The rope's own fields: its swing (radians) and the hero it holds.
namespace rope_fields {
inline constexpr Field<double> ANGULAR_ACCELERATION{"angularAcceleration"};
inline constexpr Field<double> ANGULAR_VELOCITY{"angularVelocity"};
inline constexpr Field<double> ANGLE{"angle"};
inline constexpr Field<double> ROPE_LENGTH{"ropeLength"};
// The hero hanging on, and where he holds on from the segment's centre.
inline constexpr Field<Value> ENGAGED{"engaged"};
inline constexpr Field<TablePtr> ATTACH_OFFSET{"attachOffset"};
}  // namespace rope_fields

// Restoring acceleration of the swing (radians per second squared) at init.
inline constexpr double INIT_ANGULAR_ACCELERATION = 3;
// Swing speed (radians per second) given to a rope when it catches the hero.
inline constexpr double INIT_ANGULAR_VELOCITY = 2.5;

// The record {started false, angularAcceleration 3, angularVelocity 0, angle 0, ropeLength 0,
// attachOffset (0, 0)}; binds "onStart", "onEnd" and "onUpdate".
void initRopeComponent(UserComponent& comp);

// Registers the rope's functions under their permanent ids, 1001 to 1004. Calling it again
// changes nothing.
void setupRope();

}  // namespace quop
