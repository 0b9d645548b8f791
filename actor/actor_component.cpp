#include "actor/actor_component.h"

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/controller.h"
#include "actor/pawn.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop::actor {
namespace {

Fixture& bodyFixture(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  Fixture* fixture = go ? go->get<Fixture>() : nullptr;
  if (!fixture) throw ProgrammingError("No fixture found, Pawn failed");
  return *fixture;
}

// The actor component of the fixture's object, of the same type as the one that installed
// the function.
UserComponent* ownerOf(Fixture& self, int type) {
  GameObject* go = self.gameObject();
  return go ? dynamic_cast<UserComponent*>(go->find(type)) : nullptr;
}

// The actor's contact functions on its body fixture, each reaching the component of `type`
// that the fixture's object holds when the contact comes.
void wireContacts(int type, Fixture& fixture) {
  fixture.setBeginContact([type](Fixture& self, Fixture& other, ContactPoints points, double s) {
    if (UserComponent* c = ownerOf(self, type)) actorBeginContact(*c, self, other, points, s);
  });
  fixture.setEndContact([type](Fixture& self, Fixture& other, ContactPoints points, double s) {
    if (UserComponent* c = ownerOf(self, type)) actorEndContact(*c, self, other, points, s);
  });
  fixture.setPreSolve([type](Fixture& self, Fixture& other, ContactPoints points, double s) {
    UserComponent* c = ownerOf(self, type);
    return c && actorPresolve(*c, self, other, points, s);
  });
}

}  // namespace

void buildActorRecord(UserComponent& comp, const std::vector<FsmRow>& stateTable,
                      const PawnMaker& makePawn, const ControllerMaker& makeController) {
  comp.setExtraData(Table::make());
  addActorParts(comp, stateTable, makePawn, makeController);
}

void addActorParts(UserComponent& comp, const std::vector<FsmRow>& stateTable,
                   const PawnMaker& makePawn, const ControllerMaker& makeController) {
  MACHINE.set(*comp.extraData(),
              Value(FSM::create(stateTable, state(INVALID), Value(comp.gameObject()))));
  PAWN.set(*comp.extraData(), Value(makePawn(comp)));
  CONTROLLER.set(*comp.extraData(), Value(makeController(comp)));
}

void startActor(UserComponent& comp, const Value& firstState) {
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) pawn->startPawn(comp);
  if (controller) {
    controller->takeResumeDue();  // started here: nothing to resume
    controller->startController(comp);
  }
  wireContacts(comp.type(), bodyFixture(comp));
  if (pawn) pawn->gotoState(firstState);
}

void resumeActor(UserComponent& comp) {
  auto pawn = pawnOf(comp);
  GameObject* go = comp.gameObject();
  Fixture* fixture = go ? go->get<Fixture>() : nullptr;
  if (!pawn || !fixture || !STARTED.get(*comp.extraData(), false) ||
      stateOf(pawn->getState()) == INVALID)
    return;
  go->addMessageHandler(MSG_ANIMATION_END, comp.type(), "pawnAnimationEnd");
  wireContacts(comp.type(), *fixture);
  // The loaded bodies touch nothing until the next step reports their contacts again.
  Table& r = *comp.extraData();
  CONTACTING_FIXTURES.set(r, Table::make());
  CONTACTING_FIXTURE_WITH_INFO.set(r, Table::make());
  if (auto controller = controllerOf(comp)) controller->resumeController(comp);
}

void endActor(UserComponent& comp) {
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) pawn->endPawn(comp);
  if (controller) controller->endController(comp);
  Fixture& fixture = bodyFixture(comp);
  fixture.setBeginContact({});
  fixture.setEndContact({});
  fixture.setPreSolve({});
}

void updateActor(UserComponent& comp) {
  // Held for the step: a hook may replace the record's objects.
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) pawn->updatePawn(comp, FIXED_UPDATE_INTERVAL);
  if (controller) controller->updateController(comp, FIXED_UPDATE_INTERVAL);
  // A loaded actor's first step: the whole level is there now (its sensors included), and
  // the physics step that follows reports its contacts to it again.
  if (controller && controller->takeResumeDue()) resumeActor(comp);
}

void renderActor(UserComponent& comp, RenderContext& ctx) {
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) pawn->renderPawn(comp, ctx);
  if (controller) controller->renderController(comp, ctx);
}

namespace {
using PawnContact = void (Pawn::*)(Fixture&, Fixture&, ContactPoints, double);
using ControllerContact = void (Controller::*)(Fixture&, Fixture&, ContactPoints, double);

// One contact to the pawn, then to the controller.
void routeContact(UserComponent& comp, PawnContact toPawn, ControllerContact toController,
                  Fixture& self, Fixture& other, ContactPoints points, double separation) {
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) ((*pawn).*toPawn)(self, other, points, separation);
  if (controller) ((*controller).*toController)(self, other, points, separation);
}
}  // namespace

void actorBeginContact(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                       double separation) {
  routeContact(comp, &Pawn::beginContact, &Controller::beginContact, self, other, points,
               separation);
}

void actorEndContact(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                     double separation) {
  routeContact(comp, &Pawn::endContact, &Controller::endContact, self, other, points, separation);
}

bool actorPresolve(UserComponent& comp, Fixture& self, Fixture& other, ContactPoints points,
                   double separation) {
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  bool disable = pawn && pawn->presolve(self, other, points, separation);
  if (controller) controller->presolve(self, other, points, separation);
  return disable;
}

}  // namespace quop::actor
