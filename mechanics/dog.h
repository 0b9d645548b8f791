// The dog: a decoration that now and then plays one of two idle animations, at most every
// six seconds and never two at once. No physics, no effect on play.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The dog's own field beside the idle clock's (mechanics/level_object.h).
namespace dog_fields {
inline constexpr Field<double> WAIT_TIME{"waitTime"};
}  // namespace dog_fields

// The record {waitTime 1.5, animationTimer 0}; binds "onStart" and "onUpdate".
void initDogComponent(UserComponent& comp);

// Registers the dog's functions and their permanent ids. Calling it again changes nothing.
void setupDog();

}  // namespace quop
