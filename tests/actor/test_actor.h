// A small actor for the actor package's tests: a 50 x 70 dynamic box with a pawn and a
// controller of its own classes, over a short state table whose hooks live in the package
// "test.actor". Its deaths go to DEAD as an actor kind's deaths do; its per-state methods
// count what reaches them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "actor/actor_component.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/controller.h"
#include "actor/pawn.h"
#include "actor/state_dispatch.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"

namespace quop::actor::testing {

// An actor type of its own, inside the actor range and never registered.
inline constexpr int TEST_ACTOR_TYPE = AI_TYPE_START + 50;
inline constexpr const char* TEST_PACKAGE = "test.actor";

class TestPawn : public actor::Pawn {
 public:
  static const ClassInfo& classInfoStatic() {
    static const ClassInfo info{0, "TestPawn", &Pawn::classInfoStatic(), nullptr};
    return info;
  }
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using Pawn::Pawn;

  // Deaths as an actor kind builds them: the base first, then DEAD while still alive.
  void dieSmash() override {
    if (isInvincible()) return;
    Pawn::dieSmash();
    enterDead("smash");
  }
  void dieSpike() override {
    if (isInvincible()) return;
    Pawn::dieSpike();
    enterDead("spike");
  }
  void dieAttack() override {
    if (isInvincible()) return;
    Pawn::dieAttack();
    enterDead("attack");
  }

  void updatePawn_walk(UserComponent&, double) {
    ++walkUpdates;
    log->push_back("pawn update");
  }
  void beginContact_walk(Fixture&, Fixture&, ContactPoints, double) {
    log->push_back("pawn begin");
  }
  void beginContact_air(Fixture&, Fixture& other, ContactPoints, double) {
    airBegins.push_back(&other);
  }
  void animationEnd_walk(UserComponent&) { ++walkAnimationEnds; }
  void animationEnd_dead(UserComponent&) { ++deadAnimationEnds; }
  // While climbing every contact is filtered, as the hero's climb is.
  bool filterContactObject_climbup(Fixture&, Fixture&, ContactPoints, double, GameObject*) {
    return true;
  }
  bool filterContactObject_hang(Fixture&, Fixture&, ContactPoints, double, GameObject*) {
    return true;
  }

  // What the pawn's and the controller's per-state methods saw, in order.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  int walkUpdates = 0;
  int walkAnimationEnds = 0;
  int deadAnimationEnds = 0;
  std::vector<Fixture*> airBegins;
  std::vector<std::string> deaths;

 private:
  void enterDead(const char* kind) {
    if (!isAlive()) return;
    deaths.push_back(kind);
    gotoState(actor::state(actor::DEAD));
  }
};

// A subclass that replaces one per-state method of its base.
class TestPawnChild : public TestPawn {
 public:
  static const ClassInfo& classInfoStatic() {
    static const ClassInfo info{0, "TestPawnChild", &TestPawn::classInfoStatic(), nullptr};
    return info;
  }
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using TestPawn::TestPawn;
  void updatePawn_walk(UserComponent&, double) { ++childWalkUpdates; }
  int childWalkUpdates = 0;
};

class TestController : public actor::Controller {
 public:
  static const ClassInfo& classInfoStatic() {
    static const ClassInfo info{0, "TestController", &Controller::classInfoStatic(), nullptr};
    return info;
  }
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using Controller::Controller;

  void onDirectionChange(UserComponent&, int direction) override {
    directions.push_back(direction);
  }
  void beginContact_walk(Fixture&, Fixture& other, ContactPoints, double) {
    walkBegins.push_back(&other);
    log->push_back("controller begin");
  }
  void endContact_walk(Fixture&, Fixture& other, ContactPoints, double) {
    walkEnds.push_back(&other);
  }
  void presolve_climbup(Fixture&, Fixture&, ContactPoints, double) { ++climbPresolves; }
  // Lets go at a pre-solve: the pawn's veto must still hold for that contact.
  void presolve_hang(Fixture&, Fixture&, ContactPoints, double) {
    gotoState(actor::state(actor::PASSIVEAIR));
  }
  void updateController_walk(UserComponent&, double) { log->push_back("controller update"); }

  std::shared_ptr<std::vector<std::string>> log;
  std::vector<int> directions;
  std::vector<Fixture*> walkBegins, walkEnds;
  int climbPresolves = 0;
};

// The hooks of the test table, and the per-state methods, defined once.
inline void setupTestActorPackage() {
  static bool done = false;
  if (done) return;
  done = true;
  definePackageFunction(TEST_PACKAGE, "pawnBeginDead", [](CallArgs args) {
    if (GameObject* go = arg(args, 0).asGameObject())
      if (auto pawn = getPawn(*go)) pawn->_setDead();
    return Value();
  });
  // A launch hands its velocity over, as the bumper and the boot rely on.
  definePackageFunction(TEST_PACKAGE, "pawnBeginPassiveAir", [](CallArgs args) {
    if (GameObject* go = arg(args, 0).asGameObject())
      if (auto pawn = getPawn(*go); pawn && arg(args, 1).isTable()) {
        Vec2 v = vecOf(arg(args, 1));
        pawn->setVelocity(v.x, v.y);
      }
    return Value();
  });
  definePackageFunction(TEST_PACKAGE, "update", [](CallArgs args) {
    if (auto* comp = arg(args, 0).asComponentOf<UserComponent>()) updateActor(*comp);
    return Value();
  });
  addStateMethod(TestPawn::classInfoStatic(), "updatePawn", WALK, &TestPawn::updatePawn_walk);
  addStateMethod(TestPawn::classInfoStatic(), "beginContact", AIR, &TestPawn::beginContact_air);
  addStateMethod(TestPawn::classInfoStatic(), "beginContact", WALK, &TestPawn::beginContact_walk);
  addStateMethod(TestPawn::classInfoStatic(), "filterContactObject", HANG,
                 &TestPawn::filterContactObject_hang);
  addStateMethod(TestPawn::classInfoStatic(), "animationEnd", WALK, &TestPawn::animationEnd_walk);
  addStateMethod(TestPawn::classInfoStatic(), "animationEnd", DEAD, &TestPawn::animationEnd_dead);
  addStateMethod(TestPawn::classInfoStatic(), "filterContactObject", CLIMBUP,
                 &TestPawn::filterContactObject_climbup);
  addStateMethod(TestPawnChild::classInfoStatic(), "updatePawn", WALK,
                 &TestPawnChild::updatePawn_walk);
  auto& c = TestController::classInfoStatic();
  addStateMethod(c, "beginContact", WALK, &TestController::beginContact_walk);
  addStateMethod(c, "endContact", WALK, &TestController::endContact_walk);
  addStateMethod(c, "presolve", CLIMBUP, &TestController::presolve_climbup);
  addStateMethod(c, "presolve", HANG, &TestController::presolve_hang);
  addStateMethod(c, "updateController", WALK, &TestController::updateController_walk);
}

// Rows between the states the tests use; every state may die.
inline std::vector<FsmRow> testStateTable() {
  auto hook = [](const char* name) { return findPackageFunction(TEST_PACKAGE, name); };
  std::vector<FsmRow> rows;
  auto row = [&](ActorState from, ActorState to, FsmHookList begin = {}) {
    rows.push_back({state(from), state(to), std::move(begin), {}});
  };
  row(INVALID, AIR);
  row(INVALID, WALK);
  row(AIR, WALK);
  row(WALK, AIR);
  for (auto from : {WALK, AIR, PASSIVEAIR, CLIMBUP, HANG}) {
    row(from, PASSIVEAIR, {hook("pawnBeginPassiveAir")});
    row(from, DEAD, {hook("pawnBeginDead")});
  }
  row(WALK, CLIMBUP);
  row(CLIMBUP, WALK);
  row(WALK, HANG);
  row(PASSIVEAIR, WALK);
  return rows;
}

struct TestActor {
  Node* node = nullptr;
  UserComponent* comp = nullptr;
  std::shared_ptr<TestPawn> pawn;
  std::shared_ptr<TestController> controller;
  Fixture* fixture = nullptr;
};

// A test actor at `pos` under `parent`, not yet started (`child` makes its pawn a
// TestPawnChild).
inline TestActor makeTestActor(Node& parent, Vec2 pos, bool child = false) {
  setupTestActorPackage();
  TestActor a;
  a.node = parent.addChild(Node::create("actor"));
  a.node->setPosition(pos);
  GameObject& go = *a.node->gameObject();
  go.add<Sprite>();
  go.add<BitmapSource>();
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  a.fixture = go.add<Fixture>(body);
  a.fixture->setBox(50, 70);
  a.comp = addUserComponent(go, TEST_ACTOR_TYPE);
  actor::buildActorRecord(
      *a.comp, testStateTable(),
      [child](UserComponent& c) -> std::shared_ptr<actor::Pawn> {
        if (child) return std::make_shared<TestPawnChild>(c);
        return std::make_shared<TestPawn>(c);
      },
      [](UserComponent& c) { return std::make_shared<TestController>(c); });
  a.pawn = std::static_pointer_cast<TestPawn>(actor::pawnOf(*a.comp));
  a.controller = std::static_pointer_cast<TestController>(actor::controllerOf(*a.comp));
  a.controller->log = a.pawn->log;
  a.comp->setUpdateFunction(actor::findPackageFunction(TEST_PACKAGE, "update"));
  return a;
}

// The same, started into `first`.
inline TestActor startTestActor(Node& parent, Vec2 pos, ActorState first = actor::AIR,
                                bool child = false) {
  TestActor a = makeTestActor(parent, pos, child);
  actor::startActor(*a.comp, actor::state(first));
  return a;
}

}  // namespace quop::actor::testing
