// Camera areas and the camera trigger: marker components of level files. The areas' places
// span the level's camera bounds; the trigger carries a sender's fields and does nothing.
#pragma once

#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop {

class Node;
class UserComponent;

// The fields of the camera trigger's record: a sender's (its contacts so far, whether it
// triggers again, and its responder, a typed reference).
namespace camera_trigger_fields {
inline constexpr Field<double> COLLISION_COUNT{"collisionCount"};
inline constexpr Field<bool> ALLOW_REPEAT_TRIGGER{"allowRepeatTrigger"};
inline constexpr Field<Value> RESPONDER{"responder"};
}  // namespace camera_trigger_fields

// The empty record; "onStart" and "onPreStart" hide the area's node; a blue circle marks it
// in the editor.
void initCameraAreaComponent(UserComponent& comp);
// {collisionCount 0, allowRepeatTrigger false, responder (any component, unset)}; binds
// nothing.
void initCameraTriggerComponent(UserComponent& comp);

// The camera bounds that the areas of a level give.
struct CameraBoundsChoice {
  enum Kind { Unbounded, Unchanged, Bounded } kind = Unbounded;
  TablePtr bounds;  // {l, t, r, b} when Bounded
};
// None: unbounded; one: the bounds stay as they were; two or more: the extremes of their
// own positions, scaled to screen pixels and widened to at least one screen outside
// level-mapping mode.
CameraBoundsChoice cameraBoundsOf(Node& level);

// Registers the area's functions and their permanent ids. Calling it again changes nothing.
void setupCameraArea();

}  // namespace quop
