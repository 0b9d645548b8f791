// The dog: a decoration that now and then plays one of two idle animations, at most every
// six seconds and never two at once. No physics, no effect on play.
#pragma once

namespace quop {

class UserComponent;

// The record {waitTime 1.5, animationTimer 0}; binds "onStart" and "onUpdate".
void initDogComponent(UserComponent& comp);

// Registers the dog's functions and their permanent ids. Calling it again changes nothing.
void setupDog();

}  // namespace quop
