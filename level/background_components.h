// The background animation components that bring decoration to life: rotation, swing,
// keyframe (a frame animation played forward and backward), node animation player, loop
// fader and particle changer. Each stands still until it is started ("onPreStart" before the
// camera tour, "onStart" when play begins; the particle changer at "onStart" only), and every
// start runs its whole start routine again. Time advances by the fixed step.
#pragma once

#include <cstdint>

namespace quop {

class UserComponent;

void initBackgroundRotationComponent(UserComponent& comp);
void initBackgroundSwingComponent(UserComponent& comp);
void initBackgroundKeyframeComponent(UserComponent& comp);
void initBackgroundAnimationPlayerComponent(UserComponent& comp);
void initBackgroundLoopFaderComponent(UserComponent& comp);
void initParticleChangerComponent(UserComponent& comp);

// A whole number of seconds from `min` to `max`, both included, after cutting both to whole
// numbers towards zero; bounds given the wrong way round are taken the right way round.
int64_t backgroundRandomWait(double min, double max);

// Registers the six kinds' functions under their names and permanent ids. Calling it again
// changes nothing.
void setupBackgroundComponents();

}  // namespace quop
