// The actor interface: the flat operations through which the rest of the game reaches the
// actors. The level runtime creates and destroys the hero and hands him the taps; the
// follow camera reads his velocity; level objects find the pawn of whatever touches them
// and launch, carry, pause, kill or hand stars to it. States cross this line as the numeric
// codes of core/actor_states.h.
#pragma once

#include <memory>
#include <optional>

#include "core/actor_states.h"
#include "engine/base/geometry.h"

namespace quop {

class GameObject;
class Node;
class UserComponent;
namespace actor {
class Pawn;
}

// What get_pawn hands out; callers compare it with nothing and hand it back. Every pawn_*
// operation given nothing does nothing (and reads as 0, false or (0, 0)).
using PawnHandle = std::shared_ptr<actor::Pawn>;

// --- The hero.
// Makes the hero under the level node at (x, y), facing 1 (right) or -1 (left), and returns
// his node; `trembleHack` is accepted for the two levels that set it and changes nothing.
Node* create_player(Node* level, double x, double y, int direction, bool trembleHack);
// Removes the hero's node from the level and frees it; nothing for no node.
void destroy_player(Node* level, Node* hero);
// The press and the release of the one button, for the hero's game object.
void playerControllerTapDown(GameObject* hero);
void playerControllerTapUp(GameObject* hero);
// True between a press and its release.
bool playerControllerIsHolding(GameObject* hero);
// The hero's own velocity (without the step's impulse), from his component.
Vec2 player_get_velocity(const UserComponent* heroComponent);

// --- Pawns of any actor.
// The pawn of an actor object; nothing for any other object.
PawnHandle get_pawn(const GameObject* go);
// Asks the actor's machine for the state; `velocity`, copied, is the data of the new state's
// begin hooks. A value that names no state (code 4, codes outside the table) is refused with
// a log line.
void pawn_gotostate(const PawnHandle& pawn, ActorState state, std::optional<Vec2> velocity = {});
// The current state (INVALID before the actor started).
ActorState pawn_getstate(const PawnHandle& pawn);
Vec2 pawn_getvelocity(const PawnHandle& pawn);
void pawn_addvelocityimpulse(const PawnHandle& pawn, double x, double y);
bool pawn_isbumpedthisframe(const PawnHandle& pawn);
void pawn_setbumpedthisframe(const PawnHandle& pawn);
// The crushing death; a pawn already dead does nothing.
void pawn_die(const PawnHandle& pawn);
void pawn_pause(const PawnHandle& pawn, bool paused);
void pawn_setalwaysupward(const PawnHandle& pawn, bool upward);
void pawn_enablesmash(const PawnHandle& pawn, bool enabled);
void pawn_takestar(const PawnHandle& pawn, UserComponent* starComponent);

}  // namespace quop
