// The speed platform: a conveyor. Pawns (through the hero's jump-bottom sensor only) and
// loose dynamic bodies on it are pushed along its surface every step.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The conveyor's own fields: its push (world units per second) and what it pushes.
namespace speed_platform_fields {
inline constexpr Field<double> SPEED{"speed"};
inline constexpr Field<TablePtr> AFFECTING_FIXTURES{"affectingFixtures"};
}  // namespace speed_platform_fields

// The record {started false, speed 150, affectingFixtures empty}; binds "onStart", "onEnd"
// and "onUpdate".
void initSpeedPlatformComponent(UserComponent& comp);

// Registers the platform's functions under their permanent ids. Calling it again changes
// nothing.
void setupSpeedPlatform();

}  // namespace quop
