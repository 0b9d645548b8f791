// The kick boot: the hero walks into it and waits while its leg swings back; when the player
// releases the tap the leg swings forward and kicks him into the air, the harder the further
// it was drawn. A cycling boot swings to and fro (the release must be timed); another draws
// back a quarter turn and holds. The hero's controller drives it by name.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class GameObject;
class UserComponent;

// The boot's own fields; its `direction` is the side it kicks toward.
namespace boot_fields {
// Idle, drawing back or kicking.
inline constexpr Field<int> KICK_STATE{"state"};
inline constexpr Field<bool> IS_CYCLE{"isCycle"};
// The way the cycling draw swings now: 1 back, -1 forward.
inline constexpr Field<double> FACTOR{"factor"};
inline constexpr Field<double> KICK_TIMER{"kickTimer"};
// The leg's angle when the kick was released.
inline constexpr Field<double> KICK_ROTATION{"kickRotation"};
inline constexpr Field<Value> PLAYER_GO{"playerGO"};
inline constexpr Field<Value> BOOT_LEG{"bootLeg"};
}  // namespace boot_fields

// The record {direction 1, isCycle true}; installs the update function and binds "onStart"
// and "onPreStart".
void initBootComponent(UserComponent& comp);

// The hero has stepped in: the leg starts drawing back.
void beginKickAss(GameObject& boot);
// The player released: the leg kicks, and launches `hero` when it is back at rest.
void endKickAss(GameObject& boot, GameObject& hero);
// The side the boot kicks toward (1 or -1); 1 for an object without a boot.
int getKickAssDirection(GameObject& boot);

// Registers the boot's functions under their permanent ids, and "beginKickAss", "endKickAss",
// "getKickAssDirection" and "getKickAssVelocity" by name. Calling it again changes nothing.
void setupBoot();

}  // namespace quop
