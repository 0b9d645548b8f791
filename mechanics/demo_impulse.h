// The demo impulse: a toy for demonstration scenes that gives its own object's body a random
// push now and then (a lift, or a push left or right above its centre that turns it).
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The impulse's own field: the seconds until the next push.
namespace demo_impulse_fields {
inline constexpr Field<double> WAIT_TIME{"waitTime"};
}  // namespace demo_impulse_fields

// An empty record; binds "onStart" and "onUpdate".
void initImpulseComponent(UserComponent& comp);

// Registers the impulse's functions. Calling it again changes nothing.
void setupDemoImpulse();

}  // namespace quop
