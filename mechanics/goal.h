// The goal: the girl who waits at the end of every level. The hero's touch stops the follow
// camera; one and a half seconds later her update asks the level runtime to clear the
// level (never the contact itself, which may not change the world). While she waits she
// plays one of three idle animations about every six seconds.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The goal's own fields beside the idle clock's (mechanics/level_object.h); its
// `direction` is the way she faces.
namespace goal_fields {
// The hero has arrived: the wait for the level's clear runs.
inline constexpr Field<bool> LOAD_NEXT{"loadNext"};
inline constexpr Field<double> WAIT_TIME{"waitTime"};
}  // namespace goal_fields

// The record {loadNext false, elapsedTime 0, waitTime 1.5, animationTimer 0}; binds
// "onStart" and "onUpdate".
void initGoalComponent(UserComponent& comp);
// Binds "onStart" and "onUpdate" of every goal in the current scene to the present
// functions.
void updateAllGoalObjects();

// Registers the goal's functions and their permanent ids. Calling it again changes nothing.
void setupGoal();

}  // namespace quop
