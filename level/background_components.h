// The background animation components that bring decoration to life: rotation, swing,
// keyframe (a frame animation played forward and backward), node animation player, loop
// fader and particle changer. Each stands still until it is started ("onPreStart" before the
// camera tour, "onStart" when play begins; the particle changer at "onStart" only), and every
// start runs its whole start routine again. Time advances by the fixed step.
#pragma once

#include <cstdint>

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The fields of the six kinds' records. Designer fields may hold typed parameters.
namespace background_fields {
// Every kind's: started, and the clock of the current wait or cycle.
inline constexpr Field<bool> STARTED{"started"};
inline constexpr Field<double> ELAPSED_TIME{"elapsedTime"};
inline constexpr Field<double> WAIT_TIME{"waitTime"};
// Rotation: degrees per second.
inline constexpr Field<double> SPEED{"speed"};
// Swing: the wait's range, the swing's clock, length and angle, and the rotation it swings
// about.
inline constexpr Field<double> WAIT_TIME_MIN{"waitTimeMin"};
inline constexpr Field<double> WAIT_TIME_MAX{"waitTimeMax"};
inline constexpr Field<double> ANIM_TIME{"animTime"};
inline constexpr Field<double> ANIM_DURATION{"animDuration"};
inline constexpr Field<double> DELTA_DEGREE{"deltaDegree"};
inline constexpr Field<double> BASE_ROTATION{"baseRotation"};
// Keyframe: the range of a pass's length, and the way it plays (1 forward, -1 backward).
inline constexpr Field<double> ANIM_DURATION_MIN{"animDurationMin"};
inline constexpr Field<double> ANIM_DURATION_MAX{"animDurationMax"};
inline constexpr Field<double> DIRECTION{"direction"};
// Animation player: the wait's range, one play only, and whether it plays.
inline constexpr Field<double> MIN_WAIT{"minWait"};
inline constexpr Field<double> MAX_WAIT{"maxWait"};
inline constexpr Field<bool> ONE_SHOT{"oneShot"};
inline constexpr Field<bool> PLAYING{"playing"};
// Loop fader: the sprite it fades and the alpha's range.
inline constexpr Field<Value> SPRITE{"sprite"};
inline constexpr Field<double> ALPHA_MIN{"alphaMin"};
inline constexpr Field<double> ALPHA_MAX{"alphaMax"};
// Particle changer: changes per second, and the period they make.
inline constexpr Field<double> FREQ{"freq"};
inline constexpr Field<double> PERIOD{"period"};
}  // namespace background_fields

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
