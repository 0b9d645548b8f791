// The box: a loose crate that crushes a pawn it comes down on faster than 100 units a second
// along the contact's normal, and that can be blown up: it plays its explosion, leaves the
// physics and is freed when the explosion has played.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The box's own fields: whether it is not blown up, and its explode operation.
namespace box_fields {
inline constexpr Field<bool> ALIVE{"alive"};
inline constexpr Field<Value> EXPLODE{"explode"};
}  // namespace box_fields

// The record {started false}; binds "onStart", "onUpdate" and "onEnd".
void initBoxComponent(UserComponent& comp);
// The start ("onStart", and the box maker's on each box it makes): alive, the explode
// operation kept in `explode`, the crush test on the fixture, the explosion's end handled.
void startBox(UserComponent& comp);
// Blows the box up. A box blown up already is left alone.
void explodeBox(UserComponent& comp);
// Whether the box was started and not blown up.
bool isBoxAlive(const UserComponent& comp);

// Registers the box's functions and their permanent ids. Calling it again changes nothing.
void setupBox();

}  // namespace quop
