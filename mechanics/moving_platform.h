// The moving platform: shuttles to and fro at its speed between its start and the start
// plus its end offset, from the start of play, or only while a sender holds it on. Pawns
// that touch it ride along by displacement; a platform below another platform in the node
// tree adds that one's motion to its own. A ride of the hero of more than 15 seconds earns
// an achievement.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class Node;
class UserComponent;

// The platform's own fields; its `direction` is the way along its trip (1 out, -1 back).
namespace moving_platform_fields {
inline constexpr Field<double> SPEED{"speed"};
// Where the trip starts, and the vector to where it turns.
inline constexpr Field<TablePtr> OLD_POSITION{"oldPosition"};
inline constexpr Field<TablePtr> END_OFFSET{"endOffset"};
// The fixtures riding it.
inline constexpr Field<TablePtr> CONTACTS{"contacts"};
// Its own velocity with that of the platform it moves on.
inline constexpr Field<TablePtr> VELOCITY_WORLD{"velocity_world"};
}  // namespace moving_platform_fields

// The record {speed 100, started false, oldPosition (where the node stands), endOffset
// (0, 0), elapsedTime (typed, step 0.01), direction 1, needTrigger false, triggered false},
// the update function mpMove, "onStart", "onEnd", "onTriggerOn" and "onTriggerOff".
void initMovingPlatformComponent(UserComponent& comp);
// One step of the motion (the update function).
void mpMove(UserComponent& comp);
// Gives every moving platform under `root` mpMove as its update function again.
void repairMovingPlatform(Node& root);
// Loads each bitmap source of the node and of its descendants whose description holds
// "_unlocked.yaml" with "_locked.yaml" in its place (or the reverse), passing over children
// that make boxes, with everything below them.
void changeToLockedAnimation(Node& node);
void changeToUnlockedAnimation(Node& node);

// Registers the platform's functions by name and under their permanent ids. Calling it
// again changes nothing.
void setupMovingPlatform();

}  // namespace quop
