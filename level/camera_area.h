// Camera areas and the camera trigger: marker components of level files. The areas' places
// span the level's camera bounds; the trigger carries a sender's fields and does nothing.
#pragma once

#include "engine/scene/value.h"

namespace quop {

class Node;
class UserComponent;

// The empty record; "onStart" and "onPreStart" hide the area's node; a blue circle marks it
// in the editor.
void initCameraAreaComponent(UserComponent& comp);
// {collisionCount 0, allowRepeatTrigger false, responder (any component, unset)}; binds
// nothing.
void initCameraTriggerComponent(UserComponent& comp);

// The camera bounds that the areas of a level give.
struct CameraBoundsChoice {
  enum Kind { Unbounded, Bounded } kind = Unbounded;
  TablePtr bounds;  // {l, t, r, b} when Bounded
};
// None: unbounded; one or more: the extremes of their own positions, scaled to screen
// pixels and widened to at least one screen outside level-mapping mode (one area so gives
// the screen around it, whatever bounds the level before had).
CameraBoundsChoice cameraBoundsOf(Node& level);

// Registers the area's functions and their permanent ids. Calling it again changes nothing.
void setupCameraArea();

}  // namespace quop
