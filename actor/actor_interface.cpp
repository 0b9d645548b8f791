/*
 * Turns flat calls into calls on the hero's functions and on Pawn methods, and keeps no state of
 * its own. Pointers that must be dereferenced are tested here first, since the layer below takes
 * references; destroy_player passes both of its pointers on as they are. On the way in, a state
 * becomes the value the machine holds and a velocity becomes a vector record; on the way out both
 * are converted back.
 */
#include "actor/actor_interface.h"

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/pawn.h"
#include "actor/player/player.h"
#include "actor/player/player_taps.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"

namespace quop {

Node* create_player(Node* level, double x, double y, int direction, bool) {
  if (!level) {
    logWarning("create_player: no level node to put the hero in");
    return nullptr;
  }
  return actor::player::createPlayer(*level, x, y, direction);
}

void destroy_player(Node* level, Node* hero) { actor::player::destroyPlayer(level, hero); }

void playerControllerTapDown(GameObject* hero) {
  if (hero) actor::player::playerControllerTapDown(*hero);
}

void playerControllerTapUp(GameObject* hero) {
  if (hero) actor::player::playerControllerTapUp(*hero);
}

bool playerControllerIsHolding(GameObject* hero) {
  return hero && actor::player::playerControllerIsHolding(*hero);
}

// Reads the record directly, without the pawn, so it needs a component that already has its
// record; a missing velocity field reads as (0, 0).
Vec2 player_get_velocity(const UserComponent* heroComponent) {
  return heroComponent ? actor::readVec(*heroComponent->extraData(), actor::VELOCITY) : Vec2{};
}

PawnHandle get_pawn(const GameObject* go) { return go ? actor::getPawn(*go) : nullptr; }

void pawn_gotostate(const PawnHandle& pawn, ActorState state, std::optional<Vec2> velocity) {
  if (!pawn) return;
  // An enum variable can hold a number that names no state, so the code is looked up in the state
  // table before a state name is made from it.
  if (!stateFromCode(stateCode(state))) {
    logWarning("pawn_gotostate: ", stateCode(state), " is no state code; the request is dropped");
    return;
  }
  // An omitted velocity gives the begin hooks an empty value, while an explicit (0, 0) still gives
  // them a record, so hooks can tell the two apart.
  pawn->gotoState(actor::state(state), velocity ? Value(actor::makeVec(*velocity)) : Value());
}

ActorState pawn_getstate(const PawnHandle& pawn) {
  // A pawn bound to no machine returns an empty value, which stateOf also turns into INVALID.
  return pawn ? actor::stateOf(pawn->getState()) : ActorState::INVALID;
}

Vec2 pawn_getvelocity(const PawnHandle& pawn) { return pawn ? pawn->velocity() : Vec2{}; }

void pawn_addvelocityimpulse(const PawnHandle& pawn, double x, double y) {
  if (pawn) pawn->addVelocityImpulse({x, y});
}

bool pawn_isbumpedthisframe(const PawnHandle& pawn) { return pawn && pawn->isBumpedThisFrame(); }

void pawn_setbumpedthisframe(const PawnHandle& pawn) {
  if (pawn) pawn->setBumpedThisFrame();
}

void pawn_die(const PawnHandle& pawn) {
  if (pawn) pawn->dieSmash();
}

void pawn_pause(const PawnHandle& pawn, bool paused) {
  if (pawn) pawn->pause(paused);
}

void pawn_setalwaysupward(const PawnHandle& pawn, bool upward) {
  if (pawn) pawn->setAlwaysUpward(upward);
}

void pawn_enablesmash(const PawnHandle& pawn, bool enabled) {
  if (pawn) pawn->enableSmash(enabled);
}

void pawn_takestar(const PawnHandle& pawn, UserComponent* starComponent) {
  if (pawn && starComponent) pawn->takeStar(*starComponent);
}

}  // namespace quop
