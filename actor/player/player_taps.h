// What a press and a release of the one button do to the hero, by his state and by what he
// touches and senses at that moment.
#pragma once

namespace quop {
class GameObject;
}

namespace quop::actor::player {

// Dropped before the hero has started; otherwise marks the button held (or not), logs
// "playerControllerTapDown_<state>" (or "...TapUp_<state>") and runs the rule of that
// operation in his state, if there is one.
void playerControllerTapDown(GameObject& hero);
void playerControllerTapUp(GameObject& hero);
// True between a press and its release.
bool playerControllerIsHolding(GameObject& hero);

// Registers the per-state tap rules as per-state methods of the hero's pawn.
void defineTapRules();

}  // namespace quop::actor::player
