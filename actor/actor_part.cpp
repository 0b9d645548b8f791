/*
 * Binds a pawn or controller to its component and machine, and reaches the record, game object,
 * node and transform through that component at each call instead of storing them. A part without a
 * component or machine answers with null or an empty value.
 */
#include "actor/actor_part.h"

#include "actor/actor_fields.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::actor {

void ActorPart::recreate(UserComponent& comp) {
  comp_ = &comp;
  // The machine must be in the record before this runs; addActorParts stores it before calling the
  // makers. Without one the part stays bound to its component, but its transitions do nothing.
  fsm_ = MACHINE.get(*comp.extraData()).asInstanceOf<FSM>();
  if (!fsm_) logWarning("Actor: ", comp.describe(), " has no state machine in its record");
}

void ActorPart::clearFields() {
  comp_.reset();
  fsm_.reset();
}

Value ActorPart::getState() const { return fsm_ ? fsm_->getCurrentState() : Value(); }

Value ActorPart::gotoState(const Value& nextState, const Value& userData) {
  if (!fsm_) return {};
  // The hooks may end this part's actor; the machine itself stays alive for the call.
  std::shared_ptr<FSM> machine = fsm_;
  return machine->gotoState(nextState, userData);
}

// The table belongs to the component, so fetch it again after any call that may replace the
// record.
Table* ActorPart::record() const {
  UserComponent* c = comp_.get();
  return c ? c->extraData().get() : nullptr;
}

GameObject* ActorPart::gameObject() const {
  UserComponent* c = comp_.get();
  return c ? c->gameObject() : nullptr;
}

Node* ActorPart::node() const {
  GameObject* go = gameObject();
  return go ? go->node() : nullptr;
}

Transform* ActorPart::transform() const {
  GameObject* go = gameObject();
  return go ? go->transform() : nullptr;
}

}  // namespace quop::actor
