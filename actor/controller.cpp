/*
 * Sends each contact and fixed step to the controller's method for the machine's current state,
 * through callStateMethod. The controller shares that machine with the pawn, which handles the
 * same event first, so a transition made there already decides which method runs here.
 */
#include "actor/controller.h"

#include "actor/actor_fields.h"
#include "actor/pawn.h"
#include "actor/state_dispatch.h"
#include "core/constants.h"
#include "engine/scene/game_object.h"

namespace quop::actor {

const ClassInfo& Controller::classInfoStatic() {
  // The static reference makes the registry lookup happen once; later calls return the same
  // record.
  static const ClassInfo& info = registeredClass<Controller>(CLASS_ID, "Controller", nullptr);
  return info;
}

Value callContactMethod(Instance& object, std::string_view operation, const Value& state,
                        Fixture& self, Fixture& other, ContactPoints points, double separation) {
  return callStateMethod<Fixture&, Fixture&, ContactPoints, double>(object, operation, state, self,
                                                                    other, points, separation);
}

Value callUpdateMethod(Instance& object, std::string_view operation, const Value& state,
                       UserComponent& comp, double dt) {
  return callStateMethod<UserComponent&, double>(object, operation, state, comp, dt);
}

void Controller::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  // The method's result is dropped: a controller cannot disable a contact.
  callContactMethod(*this, "presolve", getState(), self, other, points, separation);
}

void Controller::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                              double separation) {
  // Only the beginning is filtered. The end of a contact with an explosion sensor still goes
  // through, so an endContact method must accept an end whose beginning it never saw.
  if (other.tag() == EXPLOSION_SENSOR_TYPE) return;
  callContactMethod(*this, "beginContact", getState(), self, other, points, separation);
}

void Controller::endContact(Fixture& self, Fixture& other, ContactPoints points,
                            double separation) {
  callContactMethod(*this, "endContact", getState(), self, other, points, separation);
}

void Controller::updateController(UserComponent& comp, double dt) {
  // The state is read before the call, so a transition made inside the method takes effect here at
  // the next step.
  callUpdateMethod(*this, "updateController", getState(), comp, dt);
}

// Returns shared ownership, so the controller outlives a hook that replaces it in the record; null
// when the field holds no Controller.
std::shared_ptr<Controller> controllerOf(const UserComponent& comp) {
  return CONTROLLER.get(*comp.extraData()).asInstanceOf<Controller>();
}

std::shared_ptr<Controller> getController(const GameObject& go) {
  UserComponent* comp = actorComponent(go);
  return comp ? controllerOf(*comp) : nullptr;
}

}  // namespace quop::actor
