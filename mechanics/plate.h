// What the pressure plate and the push plate share: the two places between which a plate
// travels (50 units along its own down) and the test of a press from above.
#pragma once

#include "engine/physics/physics_fixture.h"
#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The places a plate travels between, kept in its record.
namespace plate_fields {
inline constexpr Field<TablePtr> OFFSET{"offset"};
inline constexpr Field<TablePtr> OFF_POSITION{"offPosition"};
inline constexpr Field<TablePtr> ON_POSITION{"onPosition"};
}  // namespace plate_fields

// Sets `offset`, `offPosition` and `onPosition` from where the plate stands, which is its
// on place when its `state` is on and its off place otherwise.
void placePlate(UserComponent& plate);
// The plate at `share` of its way from its off place (0) to its on place (1).
void movePlate(UserComponent& plate, double share);
// True when one of the contact points has a normal within about 41 degrees of the plate's
// world up. With `logNormals` the plate's world down and each normal examined are logged.
bool pressedFromAbove(const Fixture& plate, ContactPoints points, bool logNormals = false);

}  // namespace quop
