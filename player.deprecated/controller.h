// The earlier controller: the decision side of the script-only actors. The base turns
// contacts into landing on the ground, turning at turn-around walls (whose flip markers then
// wobble) and death on spikes; the enemies' and the hero's controllers derive from it.
#pragma once

#include <memory>

#include "engine/physics/physics_fixture.h"
#include "player.deprecated/part.h"

namespace quop::legacy_actor {

class Controller : public Part {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  explicit Controller(UserComponent& comp) : Part(comp) {}

  virtual void startController(UserComponent& comp) {}
  virtual void endController(UserComponent& comp) {}
  virtual void updateController(UserComponent& comp) {}
  // The landing rule, then the special things; an explosion's range sensor is ignored.
  virtual void beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // While FALLING the landing rule, then the special things in any case; it gives no answer.
  virtual void presolve(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // Ground below (normal within 60 degrees of straight down), no bumper: the ground action.
  virtual void beginContactWithGround(Fixture& self, Fixture& other, ContactPoints points,
                                      double separation);
  // Turn-around walls and spikes, while alive.
  virtual void beginContactWithSpecialThings(Fixture& self, Fixture& other, ContactPoints points,
                                             double separation);
  // Called by the pawn on every turn and at its start.
  virtual void onDirectionChange(UserComponent& comp, int direction) {}

 protected:
  // The record's controller: the object whose overrides apply.
  std::shared_ptr<Controller> self() const;
};

// The controller kept by the object's actor component; null when it has none.
std::shared_ptr<Controller> getController(const GameObject& go);
std::shared_ptr<Controller> controllerOf(const UserComponent& comp);

}  // namespace quop::legacy_actor
