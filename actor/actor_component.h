// The wiring every actor component follows: its record holds the state machine, the pawn
// and the controller, made in that order; at start the pawn starts before the controller and
// the body fixture gets the actor's contact functions; each fixed step the pawn moves before
// the controller decides; every contact reaches the pawn before the controller, and only the
// pawn's pre-solve answer can disable a contact.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/fsm.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/value.h"

namespace quop {
class RenderContext;
class UserComponent;
}  // namespace quop

namespace quop::actor {

class Pawn;
class Controller;

using PawnMaker = std::function<std::shared_ptr<Pawn>(UserComponent&)>;
using ControllerMaker = std::function<std::shared_ptr<Controller>(UserComponent&)>;

// Gives the component a fresh record holding the machine (in INVALID, its user data the
// component's game object), then the pawn, then the controller that the makers build.
void buildActorRecord(UserComponent& comp, const std::vector<FsmRow>& stateTable,
                      const PawnMaker& makePawn, const ControllerMaker& makeController);
// The same into the record the component has, keeping its other fields (an actor whose
// designer fields are made before it starts).
void addActorParts(UserComponent& comp, const std::vector<FsmRow>& stateTable,
                   const PawnMaker& makePawn, const ControllerMaker& makeController);

// "onStart": pawn start, controller start, the contact functions on the body fixture (the
// first fixture of the game object), then the machine from INVALID to `firstState`. Throws
// "No fixture found, Pawn failed" when the object has no fixture.
void startActor(UserComponent& comp, const Value& firstState);
// A loaded actor whose pawn had started goes on where it was: what its start gave it and a
// load does not store (the contact functions of its body fixture and of its controller's
// sensors, the animation-end handler) is given back, and the contacts it had are forgotten
// (the loaded bodies report them again). Nothing for an actor that had not started. Run by
// the loaded actor's first step (updateActor), after its updates and before the physics.
void resumeActor(UserComponent& comp);
// "onEnd": pawn end, controller end, then the body fixture's contact functions removed.
void endActor(UserComponent& comp);
// Each fixed step: the pawn's update, then the controller's (and a loaded actor's resume).
void updateActor(UserComponent& comp);
void renderActor(UserComponent& comp, RenderContext& ctx);

// The body fixture's contact functions.
void actorBeginContact(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                       double separation);
void actorEndContact(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                     double separation);
// True exactly when the pawn's pre-solve disabled the contact.
bool actorPresolve(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                   double separation);

}  // namespace quop::actor
