// The constant force: a fixed world force on its own object's body, every step from the
// start of play.
#pragma once

namespace quop {

class UserComponent;

// The record {forceX 10, forceY 0, pointX 0, pointY 0 (the body's own point, in physics
// units), started false}; binds "onStart" and "onUpdate".
void initConstantForceComponent(UserComponent& comp);

// Registers the force's functions. Calling it again changes nothing.
void setupConstantForce();

}  // namespace quop
