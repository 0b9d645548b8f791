// The speed platform: a conveyor. Pawns (through the hero's jump-bottom sensor only) and
// loose dynamic bodies on it are pushed along its surface every step.
#pragma once

namespace quop {

class UserComponent;

// The record {started false, speed 150, affectingFixtures empty}; binds "onStart", "onEnd"
// and "onUpdate".
void initSpeedPlatformComponent(UserComponent& comp);

// Registers the platform's functions under their permanent ids. Calling it again changes
// nothing.
void setupSpeedPlatform();

}  // namespace quop
