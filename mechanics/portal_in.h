// The entrance portal: an object that touches it is pulled into its centre, shrinking and
// spinning for a second, then handed to the exit portal it names. A pawn's own motion is
// paused meanwhile and it cannot be crushed.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The exit the entrance hands objects to.
namespace portal_in_fields {
inline constexpr Field<Value> PORTAL_OUT{"portalOut"};
}  // namespace portal_in_fields

// The record {speed 760, portalOut (a reference to an exit, unset), targetObjects empty,
// started false}; binds "onStart", "onEnd" and "onUpdate".
void initPortalInComponent(UserComponent& comp);

// Registers the entrance's functions under their permanent ids. Calling it again changes
// nothing.
void setupPortalIn();

}  // namespace quop
