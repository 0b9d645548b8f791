/*
 * Sets up the record of a red apple component and passes the component's and fixture's callbacks
 * on to the pawn and controller held in it. initRedAppleComponent has to run first, since it makes
 * the record and binds the three component functions. The start then puts the contact functions on
 * the object's fixture and the end takes them off. Those functions are given fixtures only, so
 * they find the component again through the fixture's game object.
 */
#include "player.deprecated/redapple.h"

#include <memory>

#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace enemy_fields;

namespace {

// Throws both for a component without a game object and for an object without a fixture, so
// callers can use the reference untested.
Fixture& requireFixture(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  Fixture* fixture = go ? go->get<Fixture>() : nullptr;
  if (!fixture) throw ProgrammingError("No fixture found, Pawn failed");
  return *fixture;
}

// Null when the fixture has no game object or when no user component of the red apple type is
// found on it, so callers test the result first.
UserComponent* redAppleOf(Fixture& self) {
  GameObject* go = self.gameObject();
  return go ? dynamic_cast<UserComponent*>(go->find(GAMEPLAY_REDAPPLE_TYPE)) : nullptr;
}

}  // namespace

const std::vector<std::string>& redAppleAnimationSet() {
  // Files are matched to states by position, so an entry added or removed in the middle would
  // shift the later ones to other states. The list is built on the first call and shared
  // afterwards.
  static const std::vector<std::string> set = {
      "data/gfx/red_apple/walking.yaml",
      "data/gfx/red_apple/jump2.yaml",
      "data/gfx/red_apple/jump3.yaml",
      "data/gfx/red_apple/death-by-pursh.yaml",
      "data/gfx/red_apple/death-by-stab.yaml",
      "data/gfx/red_apple/escape2.yaml",
      "data/gfx/red_apple/stop.yaml",
      "data/gfx/red_apple/death-by-hit1.yaml",
      "data/gfx/red_apple/death-by-hit2.yaml",
      "",
      "",
      "data/gfx/red_apple/attack3.yaml",
      "",
      "",
      "",
      "data/gfx/red_apple/jump3.yaml",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  return set;
}

const ClassInfo& RedappleController::classInfoStatic() {
  static const ClassInfo info =
      unregisteredClass("RedappleController", &EnemyController::classInfoStatic());
  return info;
}

RedappleController::RedappleController(UserComponent& comp) : EnemyController(comp) {
  // Set after the base constructor has run, so this value stands whatever that one stored. The
  // component must already have its record, as it is dereferenced here.
  LEAP_OF_FAITH.set(*comp.extraData(), true);
}

const ClassInfo& RedapplePawn::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("RedapplePawn", &EnemyPawn::classInfoStatic());
  return info;
}

void initRedAppleComponent(UserComponent& comp) {
  // The record must exist before the two objects are made, because the controller's constructor
  // writes into it.
  comp.setExtraData(Table::make());
  Table& r = *comp.extraData();
  PAWN.set(r, Value(std::make_shared<RedapplePawn>(comp, redAppleAnimationSet())));
  CONTROLLER.set(r, Value(std::make_shared<RedappleController>(comp)));
  comp.setFunction("onStart", boundFunction("startRedApple", &startRedApple));
  comp.setFunction("onEnd", boundFunction("endRedApple", &endRedApple));
  comp.setFunction("onUpdate", boundFunction("updateRedApple", &updateRedApple));
}

void startRedApple(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->startPawn(comp);
  if (auto controller = controllerOf(comp)) controller->startController(comp);
  // Looked up after the pawn and the controller have started, so when this throws both have
  // already run and no contact function has been set.
  Fixture& fixture = requireFixture(comp);
  fixture.setBeginContact(&redAppleBeginContact);
  fixture.setEndContact(&redAppleEndContact);
  fixture.setPreSolve(&redApplePresolve);
}

void endRedApple(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->endPawn(comp);
  if (auto controller = controllerOf(comp)) controller->endController(comp);
  Fixture& fixture = requireFixture(comp);
  // Empty functions unhook the fixture, so later contacts no longer reach this actor.
  fixture.setBeginContact({});
  fixture.setEndContact({});
  fixture.setPreSolve({});
}

void updateRedApple(UserComponent& comp) {
  // Both are fetched before either runs, so what the pawn's update does to the record cannot
  // change which controller is updated in this call.
  auto pawn = pawnOf(comp);
  auto controller = controllerOf(comp);
  if (pawn) pawn->updatePawn(comp);
  if (controller) controller->updateController(comp);
}

void redAppleBeginContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* apple = redAppleOf(self);
  if (!apple) return;
  auto pawn = pawnOf(*apple);
  auto controller = controllerOf(*apple);
  if (pawn) pawn->beginContact(self, other, points, separation);
  if (controller) controller->beginContact(self, other, points, separation);
}

void redAppleEndContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* apple = redAppleOf(self);
  if (!apple) return;
  if (auto pawn = pawnOf(*apple)) pawn->endContact(self, other, points, separation);
}

bool redApplePresolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  UserComponent* apple = redAppleOf(self);
  auto pawn = apple ? pawnOf(*apple) : nullptr;
  // The answer is false when the component or its pawn is missing.
  return pawn && pawn->presolve(self, other, points, separation);
}

}  // namespace quop::legacy_actor
