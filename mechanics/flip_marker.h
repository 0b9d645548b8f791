// The flip marker: a sign hung on a turn-around wall as its child. When an actor bounces
// off the wall the sign swings once, one sine period of a radian each way in a second,
// upright in world terms whatever the wall's own rotation.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class GameObject;
class UserComponent;

// The marker's own fields beside its `elapsedTime` (the swing's clock).
namespace flip_marker_fields {
inline constexpr Field<bool> PLAYING{"playing"};
// The wall's rotation in the world, which the swing takes back out.
inline constexpr Field<double> PARENT_WORLD_ROTATION{"parentWorldRotation"};
}  // namespace flip_marker_fields

// The record {elapsedTime 0, playing false}; moves the rotation anchor to y = -11 (the sign
// swings from its hook); binds "onUpdate" and "onStart".
void initFlipMakerComponent(UserComponent& comp);
// Starts a swing when the object carries a flip marker; a swing under way goes on as it
// was, and any other object is passed over.
void playFlipMarkerAnimation(GameObject& go);

// Registers the marker's functions ("playFlipMarkerAnimation" among them) and their
// permanent ids. Calling it again changes nothing.
void setupFlipMarker();

}  // namespace quop
