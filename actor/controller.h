// The controller: the decision side of an actor. The base hands contacts and steps to the
// per-state methods of its subclass and otherwise does nothing; the hero's and the enemies'
// controllers decide there.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "actor/actor_part.h"
#include "engine/physics/physics_fixture.h"

namespace quop {
class RenderContext;
}

namespace quop::actor {

class Controller : public ActorPart {
 public:
  static constexpr int64_t CLASS_ID = 994;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // A controller being loaded: recreate binds it, and its actor resumes at its first step.
  Controller() = default;
  explicit Controller(UserComponent& comp) : resumeDue_(false) { recreate(comp); }

  virtual void startController(UserComponent& comp) {}
  virtual void endController(UserComponent& comp) {}
  // A loaded actor that had started goes on: what its start gave its objects and a load does
  // not store is given back (the contacts, which the new bodies report again, forgotten).
  virtual void resumeController(UserComponent& comp) {}
  // True once for a loaded controller whose actor has not started in this run.
  bool takeResumeDue() { return std::exchange(resumeDue_, false); }
  // Dispatches to presolve_<state>; its answer is never used.
  virtual void presolve(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // Dispatches to beginContact_<state>, except for an explosion's blast sensor.
  virtual void beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // Dispatches to endContact_<state>, with no tag test.
  virtual void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  virtual void updateController(UserComponent& comp, double dt);
  virtual void renderController(UserComponent& comp, RenderContext& ctx) {}
  // Called by the pawn every time it sets the actor's facing (once at start included).
  virtual void onDirectionChange(UserComponent& comp, int direction) {}

  // Nothing of its own is stored: the component and its machine are re-bound by recreate.

 private:
  bool resumeDue_ = true;
};

std::shared_ptr<Controller> getController(const GameObject& go);
std::shared_ptr<Controller> controllerOf(const UserComponent& comp);

// Dispatch of a contact to "<operation>_<state>" (own, other, points, separation).
Value callContactMethod(Instance& object, std::string_view operation, const Value& state,
                        Fixture& self, Fixture& other, ContactPoints points, double separation);
// Dispatch of a step to "<operation>_<state>" (comp, dt).
Value callUpdateMethod(Instance& object, std::string_view operation, const Value& state,
                       UserComponent& comp, double dt);

}  // namespace quop::actor
