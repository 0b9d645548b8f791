// The constant force: a fixed world force on its own object's body, every step from the
// start of play.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The force's own fields: the world force and the body's point it acts at.
namespace constant_force_fields {
inline constexpr Field<double> FORCE_X{"forceX"};
inline constexpr Field<double> FORCE_Y{"forceY"};
inline constexpr Field<double> POINT_X{"pointX"};
inline constexpr Field<double> POINT_Y{"pointY"};
}  // namespace constant_force_fields

// The record {forceX 10, forceY 0, pointX 0, pointY 0 (the body's own point, in physics
// units), started false}; binds "onStart" and "onUpdate".
void initConstantForceComponent(UserComponent& comp);

// Registers the force's functions. Calling it again changes nothing.
void setupConstantForce();

}  // namespace quop
