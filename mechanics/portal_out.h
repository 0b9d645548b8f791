// The exit portal: an object handed over by an entrance comes out of it, growing and
// spinning for a second, then leaves with the velocity it had when it went in.
#pragma once

#include "mechanics/portal_passage.h"

namespace quop {

class GameObject;
class UserComponent;

// The record {speed 760, targetObjects empty, started false}; binds "onStart", "onEnd" and
// "onUpdate".
void initPortalOutComponent(UserComponent& comp);
// Hands an object to the exit. An object already coming out of it is left alone.
void transferToPortalOut(UserComponent& exit, GameObject& object, const PassageVelocity& velocity);

// Registers the exit's functions under their permanent ids. Calling it again changes nothing.
void setupPortalOut();

}  // namespace quop
