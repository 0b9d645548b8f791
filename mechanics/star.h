// The star: the level's main collectable. The hero's body takes it with a pop; an enemy's
// body picks it up and carries it until it drops it; a star timer can dismiss it. The
// level runtime keeps the list of stars and the count; the star reports to it.
#pragma once

#include "actor/actor_fields.h"

namespace quop {

class GameObject;
class UserComponent;

// The star's fields: taken by the hero (it pops), or carried by an enemy.
namespace star_fields {
inline constexpr Field<bool> POP{"pop"};
// Written also by the pawn that lets it go, so declared with the actors' fields.
inline constexpr const Field<bool>& HOLD = actor::STAR_HOLD;
}  // namespace star_fields

// The record {pop false, hold false}; binds "onPreStart" and "onStart".
void initStarComponent(UserComponent& comp);
// Removes a star still in play at once, without sound or animation; a star already taken
// or dismissed, or an object without a star, is left alone.
void dismissStar(GameObject& go);
// Its carrier let it go: the star can be taken again.
void dropStar(UserComponent& star);
// The init again, and a keyframe animation component when the node has none.
void repairStarComponent(UserComponent& comp);

// Registers the star's functions ("dropStar" among them) and their permanent ids. Calling
// it again changes nothing.
void setupStar();

}  // namespace quop
