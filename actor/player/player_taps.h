// What a press and a release of the one button do to the hero, by his state and by what he
// touches and senses at that moment.
#pragma once

namespace quop {
class GameObject;
}

namespace quop::actor::player {

// Dropped before the hero has started; otherwise marks the button held (or not) and runs
// "playerControllerTapDown_<state>" (or "...TapUp_<state>") of the hero's package.
void playerControllerTapDown(GameObject& hero);
void playerControllerTapUp(GameObject& hero);
// True between a press and its release.
bool playerControllerIsHolding(GameObject& hero);

// Defines the per-state tap rules in the hero's package.
void defineTapRules();

}  // namespace quop::actor::player
