// The pawn's record, start, motion step, facing and the functions that find a pawn.
#include "actor/pawn.h"

#include <cmath>

#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/controller.h"
#include "actor/state_dispatch.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor {

const ClassInfo& Pawn::classInfoStatic() {
  static const ClassInfo& info = registeredClass<Pawn>(CLASS_ID, "Pawn", nullptr);
  return info;
}

Pawn::Pawn(UserComponent& comp) {
  Table& r = *comp.extraData();
  r.set("alive", true);
  r.set("started", false);
  r.set("velocity", makeVec({0, 0}));
  r.set("manualVelocity", false);
  r.set("alwaysUpward", true);
  r.set("bumpedThisFrame", false);
  r.set("contactingFixtures", Table::make());
  r.set("contactingFixtureWithInfo", Table::make());
  r.set("debugDraw", false);
  r.set("contacts", Table::make());
  recreate(comp);
}

void Pawn::startPawn(UserComponent& comp) {
  Table& r = *comp.extraData();
  r.set("velocity", makeVec({0, 0}));
  r.set("velocityImpulse", makeVec({0, 0}));
  r.set("lastVelocityImpulse", makeVec({0, 0}));
  r.set("acceleration", makeVec({0, PAWN_GRAVITY}));
  r.set("started", true);
  r.set("alive", true);
  r.set("pause", false);
  r.set("smashEnabled", true);
  r.set("fallingTimer", 0);
  r.set("actionState", stateName(INVALID));
  r.remove("onGroundAction");
  GameObject* go = comp.gameObject();
  if (!go) return;
  go->addMessageHandler(MSG_ANIMATION_END, comp.type(), "pawnAnimationEnd");
  const Sprite* sprite = go->get<Sprite>();
  r.set("direction", sprite && sprite->flippedHorizontally() ? -1 : 1);
  runFacingStep();
}

bool Pawn::isAlive() const {
  Table* r = record();
  return r && flag(*r, "alive");
}

bool Pawn::isBumpedThisFrame() const {
  Table* r = record();
  return r && flag(*r, "bumpedThisFrame");
}

void Pawn::setBumpedThisFrame() {
  if (Table* r = record()) setFlag(*r, "bumpedThisFrame", true);
}

void Pawn::setAlwaysUpward(bool upward) {
  if (Table* r = record()) setFlag(*r, "alwaysUpward", upward);
}

void Pawn::setInvincible(bool invincible) {
  if (Table* r = record()) setFlag(*r, "invincible", invincible);
}

bool Pawn::isInvincible() const {
  Table* r = record();
  return r && flag(*r, "invincible");
}

bool Pawn::isFloating() const {
  Value s = getState();
  return isState(s, AIR) || isState(s, PASSIVEAIR) || isState(s, CLIMBUP) ||
         isState(s, CLIMBDOWN) || isState(s, HANG);
}

void Pawn::pause(bool isPause) {
  if (Table* r = record()) setFlag(*r, "pause", isPause);
}

bool Pawn::isPaused() const {
  Table* r = record();
  return r && flag(*r, "pause");
}

void Pawn::enableSmash(bool enabled) {
  if (Table* r = record()) setFlag(*r, "smashEnabled", enabled);
}

// --- Motion.

void Pawn::updatePawn(UserComponent& comp, double dt) {
  Table& r = *comp.extraData();
  if (flag(r, "started")) {
    setFlag(r, "bumpedThisFrame", false);
    bool moved = false;
    if (!flag(r, "pause") && flag(r, "alive")) {
      // Through the record's pawn, so that a subclass's integration applies.
      if (auto self = pawnOf(comp)) self->updateVelocity(comp, dt);
      Vec2 impulse = readVec(r, "velocityImpulse");
      if (Transform* t = transform()) {
        t->setPosition(t->position() + (readVec(r, "velocity") + impulse) * dt);
        moved = true;
      }
      writeVec(r, "lastVelocityImpulse", impulse);
      writeVec(r, "velocityImpulse", {0, 0});
    }
    if (flag(r, "alwaysUpward"))
      if (Transform* t = transform()) t->setRotation(0);
    if (!flag(r, "alive")) {
      if (GameObject* go = gameObject())
        if (Body* body = go->get<Body>()) body->setEnabled(false);
    } else {
      holdBodyOnNode(moved);
    }
  } else if (flag(r, "alive")) {
    holdBodyOnNode(false);
  }
  callUpdateMethod(*this, "updatePawn", getState(), comp, dt);
}

// The engine keeps a dynamic body where code placed its node through the next physics step;
// a pawn that did not move places its node where it is, so that its body never drifts under
// the world's gravity, and the body's own speed is dropped, since the pawn moves it.
void Pawn::holdBodyOnNode(bool moved) {
  GameObject* go = gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  if (!body) return;
  if (!moved)
    if (Transform* t = transform()) t->setPosition(t->position());
  body->setLinearVelocity({0, 0});
  body->setAngularVelocity(0);
}

void Pawn::updateVelocity(UserComponent& comp, double dt) {
  Table& r = *comp.extraData();
  if (flag(r, "manualVelocity")) return;
  Vec2 v = readVec(r, "velocity");
  Vec2 a = readVec(r, "acceleration");
  v.x += a.x * dt;
  // Falling pulls twice as hard as rising, chosen by the speed before the step.
  v.y += v.y > 0 ? a.y * dt * 2 : a.y * dt;
  writeVec(r, "velocity", v);
}

void Pawn::setVelocity(double x, double y) {
  if (Table* r = record()) writeVec(*r, "velocity", {x, y});
}

TablePtr Pawn::getVelocity() const {
  Table* r = record();
  return r ? r->ensureTable("velocity") : nullptr;
}

Vec2 Pawn::velocity() const {
  Table* r = record();
  return r ? readVec(*r, "velocity") : Vec2{};
}

void Pawn::setVelocityManualIntegration(bool manual) {
  if (Table* r = record()) setFlag(*r, "manualVelocity", manual);
}

void Pawn::standStill() {
  setVelocity(0, 0);
  setVelocityManualIntegration(true);
}

bool Pawn::isVelocityManual() const {
  Table* r = record();
  return r && flag(*r, "manualVelocity");
}

void Pawn::setAcceleration(double x, double y) {
  if (Table* r = record()) writeVec(*r, "acceleration", {x, y});
}

TablePtr Pawn::getAcceleration() const {
  Table* r = record();
  return r ? r->ensureTable("acceleration") : nullptr;
}

void Pawn::addVelocityImpulse(Vec2 impulse) {
  if (Table* r = record())
    writeVec(*r, "velocityImpulse", readVec(*r, "velocityImpulse") + impulse);
}

Vec2 Pawn::velocityImpulse() const {
  Table* r = record();
  return r ? readVec(*r, "velocityImpulse") : Vec2{};
}

TablePtr Pawn::getLastVelocityImpulse() const {
  Table* r = record();
  return r ? r->ensureTable("lastVelocityImpulse") : nullptr;
}

Vec2 Pawn::lastVelocityImpulse() const {
  Table* r = record();
  return r ? readVec(*r, "lastVelocityImpulse") : Vec2{};
}

Vec2 Pawn::launchVelocity(const Value& given) const {
  Vec2 v = velocity() + lastVelocityImpulse();
  if (const TablePtr& t = given.asTable()) {
    if (t->get("x").isNumber()) v.x = t->getNumber("x");
    if (t->get("y").isNumber()) v.y = t->getNumber("y");
  }
  return v;
}

Vec2 Pawn::getPosition() const {
  Transform* t = transform();
  return t ? t->position() : Vec2{};
}

void Pawn::setPosition(double x, double y) {
  if (Transform* t = transform()) t->setPosition(x, y);
}

// --- Facing.

int Pawn::getWalkingDirection() const {
  Table* r = record();
  return r && r->getNumber("direction", 1) < 0 ? -1 : 1;
}

void Pawn::alignWith(GameObject& object, double offset) {
  Node* target = object.node();
  Node* self = node();
  if (!target || !self) return;
  Vec2 local =
      convertWorldToParent(target->worldPosition().x + offset, worldPositionOf(*self).y, *self);
  setPosition(local.x, local.y);
}

void Pawn::followObject(const GameObject* object) {
  Node* target = object && object->transform() ? object->node() : nullptr;
  Node* self = node();
  if (!target || !self) return;
  Vec2 world = target->worldPosition();
  Vec2 local = convertWorldToParent(world.x, world.y, *self);
  setPosition(local.x, local.y);
}

void Pawn::setWalkingDirection(UserComponent& comp, int direction) {
  Table& r = *comp.extraData();
  int d = direction < 0 ? -1 : 1;
  r.set("direction", d);
  Vec2 v = readVec(r, "velocity");
  writeVec(r, "velocity", {std::abs(v.x) * d, v.y});
  Vec2 i = readVec(r, "velocityImpulse");
  writeVec(r, "velocityImpulse", {std::abs(i.x) * d, i.y});
  runFacingStep();
}

void Pawn::flipWalkingDirection() {
  Table* r = record();
  if (!r) return;
  r->set("direction", -getWalkingDirection());
  Vec2 v = readVec(*r, "velocity");
  writeVec(*r, "velocity", {-v.x, v.y});
  Vec2 i = readVec(*r, "velocityImpulse");
  writeVec(*r, "velocityImpulse", {-i.x, i.y});
  runFacingStep();
}

void Pawn::runFacingStep() {
  UserComponent* comp = component();
  GameObject* go = comp ? comp->gameObject() : nullptr;
  if (!go) return;
  int d = getWalkingDirection();
  if (Sprite* sprite = go->get<Sprite>()) sprite->setFlipHorizontal(d < 0);
  if (auto controller = controllerOf(*comp)) controller->onDirectionChange(*comp, d);
}

// --- Finding an actor's parts.

UserComponent* actorComponent(const GameObject& go) {
  return go.firstUserInRange(AI_TYPE_START, AI_TYPE_END);
}

int pawnGetType(const GameObject& go) {
  UserComponent* c = actorComponent(go);
  return c ? c->type() : 0;
}

std::shared_ptr<Pawn> pawnOf(const UserComponent& comp) {
  return comp.extraData()->get("pawn").asInstanceOf<Pawn>();
}

std::shared_ptr<Pawn> getPawn(const GameObject& go) {
  UserComponent* c = actorComponent(go);
  return c ? pawnOf(*c) : nullptr;
}

TablePtr pawnGetContactingFixtures(const GameObject& go) {
  auto pawn = getPawn(go);
  return pawn ? pawn->getContactingFixtures() : nullptr;
}

void pawnAnimationEnd(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->animationEnd(comp);
}

}  // namespace quop::actor
