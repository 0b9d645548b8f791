// The thrown star of the goal celebration: a star that flies up and falls under gravity,
// without contacts, until its scene is freed. Made at run time, never placed by a designer.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class GameObject;
class UserComponent;

// The thrown star's velocity, world units per second.
namespace thrown_star_fields {
inline constexpr Field<TablePtr> VELOCITY{"velocity"};
}  // namespace thrown_star_fields

// The record {velocity {x 0, y 0}} and the per-step update (the update slot).
void initThrowStarComponent(UserComponent& comp);
// Sets the velocity: `speed` world units per second at `angleDegrees` from straight up,
// positive to the right. The object must carry a thrown star (else a log line).
void throwStar(GameObject& go, double angleDegrees, double speed);

// Registers "initThrowStarComponent" and "throwStar" for the hero and the level runtime.
// Calling it again changes nothing.
void setupThrownStar();

}  // namespace quop
