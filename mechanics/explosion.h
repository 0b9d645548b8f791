// The explosive: a physical object that goes off when something hits it hard enough. Every
// loose body and every pawn within its range is flung away and upwards, the explosive plays
// its explosion and is freed. A range sensor keeps the list of what is within reach.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class Fixture;
class UserComponent;
struct Vec2;

// The explosive's own fields.
namespace explosion_fields {
inline constexpr Field<double> RANGE{"range"};
inline constexpr Field<double> POWER{"power"};
inline constexpr Field<Value> EXPLODE{"explode"};
inline constexpr Field<TablePtr> CONTACTS{"contacts"};
inline constexpr Field<bool> EXPLODED{"exploded"};
// The objects within range, once per fixture inside.
inline constexpr Field<TablePtr> SENSOR_GAME_OBJECTS{"sensorGameObjects"};
}  // namespace explosion_fields

// The record {started false, range 500, power 500}; binds "onStart" and "onEnd".
void initExplosionComponent(UserComponent& comp);
// Whether a contact between the explosive's fixture `self` and `other`, with the contact
// normal from `self` into `other`, sets it off: the other comes in against the normal faster
// than 200 units a second. An explosive without a body is broken level data: logged, false.
bool explosionWillExplode(Fixture& self, Fixture& other, Vec2 normal);
// Sets the explosive off; at most once.
void explode(UserComponent& comp);

// Registers the explosive's functions ("explosionWillExplode" among them) and their
// permanent ids. Calling it again changes nothing.
void setupExplosion();

}  // namespace quop
