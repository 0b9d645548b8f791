/*
 * Turns an actor's physics contacts into actions of its pawn: landing, turning at walls and dying
 * on spikes. The object that receives a contact looks up the controller kept in the component's
 * record and runs both rules on that one. The rules keep no state of their own; they read the
 * record that the pawn also uses and make their changes through the pawn or pawnDieSpike.
 */
#include "player.deprecated/controller.h"

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "mechanics/flip_marker.h"
#include "player.deprecated/pawn.h"

namespace quop::legacy_actor {

using namespace pawn_fields;

const ClassInfo& Controller::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("Controller", nullptr);
  return info;
}

std::shared_ptr<Controller> Controller::self() const {
  UserComponent* comp = component();
  return comp ? controllerOf(*comp) : nullptr;
}

void Controller::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                              double separation) {
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  auto controller = this->self();
  if (!controller) return;
  controller->beginContactWithGround(self, other, points, separation);
  controller->beginContactWithSpecialThings(self, other, points, separation);
}

void Controller::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  auto controller = this->self();
  Table* r = record();
  if (!controller || !r) return;
  // A pawn can start falling while it already touches the ground; testing again here lets it land
  // without a new contact.
  if (ACTION_STATE.get(*r) == FALLING)
    controller->beginContactWithGround(self, other, points, separation);
  controller->beginContactWithSpecialThings(self, other, points, separation);
}

void Controller::beginContactWithGround(Fixture& self, Fixture& other, ContactPoints points,
                                        double separation) {
  Table* r = record();
  GameObject* go = gameObject();
  GameObject* otherObject = other.gameObject();
  if (!r || !go || points.empty() || !ALIVE.get(*r)) return;
  // The normal points from the actor to the other fixture and y grows downwards: {0.6, 0.8} gives
  // 0.8 and lands, {0.9, 0.44} gives 0.44 and does not.
  if (!(points[0].normal.dot({0, 1}) > 0.5)) return;
  if (otherObject && otherObject->find(GAMEPLAY_BUMPER_TYPE)) return;
  if (auto pawn = pawnOf(*component()))
    pawn->changeAction(*go, static_cast<ActionState>(ON_GROUND_ACTION.get(*r)));
}

void Controller::beginContactWithSpecialThings(Fixture& self, Fixture& other, ContactPoints points,
                                               double separation) {
  Table* r = record();
  GameObject* go = gameObject();
  if (!r || !go || !ALIVE.get(*r)) return;
  // Spikes come before the test for empty points, since they kill without needing a normal.
  if (other.collisionId() == SPIKE_COLLISION_TYPE) {
    pawnDieSpike(*go);
    return;
  }
  if (other.collisionId() != FLIPPER_COLLISION_TYPE || points.empty()) return;
  Vec2 n = points[0].normal;
  // The direction is set, not flipped, so repeated calls for the same wall leave it unchanged.
  if (auto pawn = pawnOf(*component())) {
    if (n.dot({-1, 0}) > 0.5)
      pawn->setWalkingDirection(*component(), 1);  // the wall is on the left
    else if (n.dot({1, 0}) > 0.5)
      pawn->setWalkingDirection(*component(), -1);
  }
  if (Node* wall = other.node())
    for (const auto& child : wall->children())
      if (GameObject* marker = child->gameObject()) playFlipMarkerAnimation(*marker);
}

std::shared_ptr<Controller> controllerOf(const UserComponent& comp) {
  return CONTROLLER.get(*comp.extraData()).asInstanceOf<Controller>();
}

std::shared_ptr<Controller> getController(const GameObject& go) {
  UserComponent* comp = actorComponent(go);
  return comp ? controllerOf(*comp) : nullptr;
}

}  // namespace quop::legacy_actor
