// The goal: the girl who waits at the end of every level. The hero's touch stops the follow
// camera; one and a half seconds later her update asks the level runtime to clear the
// level (never the contact itself, which may not change the world). While she waits she
// plays one of three idle animations about every six seconds.
#pragma once

namespace quop {

class UserComponent;

// The record {loadNext false, elapsedTime 0, waitTime 1.5, animationTimer 0}; binds
// "onStart" and "onUpdate".
void initGoalComponent(UserComponent& comp);
// Binds "onStart" and "onUpdate" of every goal in the current scene to the present
// functions.
void updateAllGoalObjects();

// Registers the goal's functions and their permanent ids. Calling it again changes nothing.
void setupGoal();

}  // namespace quop
