// The pawn's record, start, motion step, facing and the functions that find a pawn.
#include "actor/pawn.h"

#include <cmath>
#include <optional>

#include "actor/actor_fields.h"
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

// The class is registered on the first call only, because the reference is a function-local
// static.
const ClassInfo& Pawn::classInfoStatic() {
  static const ClassInfo& info = registeredClass<Pawn>(CLASS_ID, "Pawn", nullptr);
  return info;
}

// Fills the record before recreate binds to it. STARTED is false and ALIVE true, so until
// startPawn runs, updatePawn only holds the body on its node. Gravity and facing are not written
// here but in startPawn.
Pawn::Pawn(UserComponent& comp) {
  Table& r = *comp.extraData();
  ALIVE.set(r, true);
  STARTED.set(r, false);
  VELOCITY.set(r, makeVec({0, 0}));
  MANUAL_VELOCITY.set(r, false);
  ALWAYS_UPWARD.set(r, true);
  BUMPED_THIS_FRAME.set(r, false);
  CONTACTING_FIXTURES.set(r, Table::make());
  CONTACTING_FIXTURE_WITH_INFO.set(r, Table::make());
  DEBUG_DRAW.set(r, false);
  CONTACTS.set(r, Table::make());
  recreate(comp);
}

// Puts the pawn at rest under gravity, alive and unpaused. The record is filled before the game
// object is looked up, so a component without one still counts as started but gets no animation
// handler and no facing.
void Pawn::startPawn(UserComponent& comp) {
  Table& r = *comp.extraData();
  VELOCITY.set(r, makeVec({0, 0}));
  VELOCITY_IMPULSE.set(r, makeVec({0, 0}));
  LAST_VELOCITY_IMPULSE.set(r, makeVec({0, 0}));
  ACCELERATION.set(r, makeVec({0, PAWN_GRAVITY}));
  STARTED.set(r, true);
  ALIVE.set(r, true);
  PAUSE.set(r, false);
  SMASH_ENABLED.set(r, true);
  FALLING_TIMER.set(r, 0);
  ACTION_STATE.set(r, std::string(stateName(INVALID)));
  ON_GROUND_ACTION.clear(r);
  GameObject* go = comp.gameObject();
  if (!go) return;
  go->addMessageHandler(MSG_ANIMATION_END, comp.type(), "pawnAnimationEnd");
  const Sprite* sprite = go->get<Sprite>();
  // The sprite's flip decides the first facing: flipped is -1, unflipped or no sprite is 1. The
  // facing step then passes that direction on to the controller.
  DIRECTION.set(r, sprite && sprite->flippedHorizontally() ? -1 : 1);
  runFacingStep();
}

// A pawn without a record counts as dead.
bool Pawn::isAlive() const {
  Table* r = record();
  return r && ALIVE.get(*r);
}

bool Pawn::isBumpedThisFrame() const {
  Table* r = record();
  return r && BUMPED_THIS_FRAME.get(*r);
}

void Pawn::setBumpedThisFrame() {
  if (Table* r = record()) BUMPED_THIS_FRAME.set(*r, true);
}

void Pawn::setAlwaysUpward(bool upward) {
  if (Table* r = record()) ALWAYS_UPWARD.set(*r, upward);
}

void Pawn::setInvincible(bool invincible) {
  if (Table* r = record()) INVINCIBLE.set(*r, invincible);
}

bool Pawn::isInvincible() const {
  Table* r = record();
  return r && INVINCIBLE.get(*r);
}

bool Pawn::isFloating() const {
  Value s = getState();
  return isState(s, AIR) || isState(s, PASSIVEAIR) || isState(s, CLIMBUP) ||
         isState(s, CLIMBDOWN) || isState(s, HANG);
}

// Stops gravity and movement only: updatePawn still calls the current state's method. An impulse
// added during the pause stays pending and is applied by the first step after it.
void Pawn::pause(bool isPause) {
  if (Table* r = record()) PAUSE.set(*r, isPause);
}

bool Pawn::isPaused() const {
  Table* r = record();
  return r && PAUSE.get(*r);
}

void Pawn::enableSmash(bool enabled) {
  if (Table* r = record()) SMASH_ENABLED.set(*r, enabled);
}

// --- Motion.

void Pawn::updatePawn(UserComponent& comp, double dt) {
  Table& r = *comp.extraData();
  if (STARTED.get(r)) {
    // Cleared at the start of the step, so a bump noted after this point can be read until the
    // next update.
    BUMPED_THIS_FRAME.set(r, false);
    std::optional<Vec2> moved;
    if (!PAUSE.get(r) && ALIVE.get(r)) {
      // Through the record's pawn, so that a subclass's integration applies.
      if (auto self = pawnOf(comp)) self->updateVelocity(comp, dt);
      // Velocity is integrated first, so this step already moves at the new speed. The impulse is
      // added to the movement but not to VELOCITY: with x velocity 100, x impulse 50 and dt 0.02
      // the pawn moves 3 units, and VELOCITY keeps its x of 100.
      Vec2 impulse = readVec(r, VELOCITY_IMPULSE);
      if (Transform* t = transform()) {
        Vec2 v = readVec(r, VELOCITY) + impulse;
        t->setPosition(t->position() + v * dt);
        moved = v;
      }
      // Kept before the pending impulse is cleared, because a jump or launch that begins later
      // needs the impulse that was really applied and would find zero in VELOCITY_IMPULSE.
      writeVec(r, LAST_VELOCITY_IMPULSE, impulse);
      writeVec(r, VELOCITY_IMPULSE, {0, 0});
    }
    if (ALWAYS_UPWARD.get(r))
      if (Transform* t = transform()) t->setRotation(0);
    // A dead pawn's body is switched off at each step, so it takes no further part in the physics
    // while the node stays where it is.
    if (!ALIVE.get(r)) {
      if (GameObject* go = gameObject())
        if (Body* body = go->get<Body>()) body->setEnabled(false);
    } else {
      holdBodyOnNode(moved);
    }
  } else if (ALIVE.get(r)) {
    holdBodyOnNode(std::nullopt);
  }
  // Runs in every case, also for a pawn that is paused, dead or not started. The state is read
  // after the movement, so a change made during the integration already counts.
  callUpdateMethod(*this, "updatePawn", getState(), comp, dt);
}

// The engine keeps a dynamic body where code placed its node through the next physics step;
// a pawn that did not move places its node where it is, so that its body never drifts under
// the world's gravity. The body's own speed is what the pawn hands the world (at rest by
// default: the pawn moves it).
void Pawn::holdBodyOnNode(std::optional<Vec2> moved) {
  GameObject* go = gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  if (!body) return;
  if (!moved)
    if (Transform* t = transform()) t->setPosition(t->position());
  body->setLinearVelocity(moved ? bodyVelocity(*moved) : Vec2{0, 0});
  body->setAngularVelocity(0);
}

// With gravity 1000 and dt 0.02, a rise at -100 becomes -80, while a fall at 100 becomes 140. A
// speed of exactly 0 gets the single pull and becomes 20.
void Pawn::updateVelocity(UserComponent& comp, double dt) {
  Table& r = *comp.extraData();
  // Manual integration skips only the acceleration. updatePawn still moves the pawn by its
  // velocity, which is how a climb keeps a constant speed.
  if (MANUAL_VELOCITY.get(r)) return;
  Vec2 v = readVec(r, VELOCITY);
  Vec2 a = readVec(r, ACCELERATION);
  v.x += a.x * dt;
  // Falling pulls twice as hard as rising, chosen by the speed before the step.
  v.y += v.y > 0 ? a.y * dt * 2 : a.y * dt;
  writeVec(r, VELOCITY, v);
}

void Pawn::setVelocity(double x, double y) {
  if (Table* r = record()) writeVec(*r, VELOCITY, {x, y});
}

TablePtr Pawn::getVelocity() const {
  Table* r = record();
  return r ? VELOCITY.ensure(*r) : nullptr;
}

Vec2 Pawn::velocity() const {
  Table* r = record();
  return r ? readVec(*r, VELOCITY) : Vec2{};
}

void Pawn::setVelocityManualIntegration(bool manual) {
  if (Table* r = record()) MANUAL_VELOCITY.set(*r, manual);
}

// Lasts until setVelocityManualIntegration(false) is called; setting a new velocity alone does not
// bring gravity back.
void Pawn::standStill() {
  setVelocity(0, 0);
  setVelocityManualIntegration(true);
}

bool Pawn::isVelocityManual() const {
  Table* r = record();
  return r && MANUAL_VELOCITY.get(*r);
}

// Replaces gravity as well, since gravity is just the y part of this record. The next startPawn
// writes the default again.
void Pawn::setAcceleration(double x, double y) {
  if (Table* r = record()) writeVec(*r, ACCELERATION, {x, y});
}

TablePtr Pawn::getAcceleration() const {
  Table* r = record();
  return r ? ACCELERATION.ensure(*r) : nullptr;
}

void Pawn::addVelocityImpulse(Vec2 impulse) {
  if (Table* r = record()) writeVec(*r, VELOCITY_IMPULSE, readVec(*r, VELOCITY_IMPULSE) + impulse);
}

Vec2 Pawn::velocityImpulse() const {
  Table* r = record();
  return r ? readVec(*r, VELOCITY_IMPULSE) : Vec2{};
}

TablePtr Pawn::getLastVelocityImpulse() const {
  Table* r = record();
  return r ? LAST_VELOCITY_IMPULSE.ensure(*r) : nullptr;
}

Vec2 Pawn::lastVelocityImpulse() const {
  Table* r = record();
  return r ? readVec(*r, LAST_VELOCITY_IMPULSE) : Vec2{};
}

// With velocity (200, 0), last impulse (50, 0) and a table holding only y = -600, the result is
// (250, -600). The raw values are tested so that a missing component keeps the pawn's own speed.
Vec2 Pawn::launchVelocity(const Value& given) const {
  Vec2 v = velocity() + lastVelocityImpulse();
  if (const TablePtr& t = given.asTable()) {
    if (VEC_X.raw(*t).isNumber()) v.x = VEC_X.get(*t);
    if (VEC_Y.raw(*t).isNumber()) v.y = VEC_Y.get(*t);
  }
  return v;
}

Vec2 Pawn::getPosition() const {
  Transform* t = transform();
  return t ? t->position() : Vec2{};
}

// The coordinates are those of the parent node, not of the world, so callers with a world position
// convert it first, as alignWith does.
void Pawn::setPosition(double x, double y) {
  if (Transform* t = transform()) t->setPosition(x, y);
}

// --- Facing.

int Pawn::getWalkingDirection() const {
  // Narrows whatever is stored to -1 or 1, so callers can multiply a speed by it. No record or a
  // stored 0 gives 1.
  Table* r = record();
  return r && DIRECTION.get(*r, 1) < 0 ? -1 : 1;
}

void Pawn::alignWith(GameObject& object, double offset) {
  Node* target = object.node();
  Node* self = node();
  if (!target || !self) return;
  // The pawn's own y is taken in world space too, because both coordinates must be in the same
  // space before they go through the parent's transform.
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

// Makes the horizontal speed follow the new facing whatever its sign was: velocity x -120 with
// direction 1 becomes 120. Repeating the call changes nothing further in the record. A direction
// of 0 counts as right.
void Pawn::setWalkingDirection(UserComponent& comp, int direction) {
  Table& r = *comp.extraData();
  int d = direction < 0 ? -1 : 1;
  DIRECTION.set(r, d);
  Vec2 v = readVec(r, VELOCITY);
  writeVec(r, VELOCITY, {std::abs(v.x) * d, v.y});
  // The pending impulse turns as well; otherwise the next step would still be pushed the old way.
  Vec2 i = readVec(r, VELOCITY_IMPULSE);
  writeVec(r, VELOCITY_IMPULSE, {std::abs(i.x) * d, i.y});
  runFacingStep();
}

// Negates instead of forcing the sign, so a pawn sliding backwards still does so after the turn:
// facing 1 with x speed -30 becomes facing -1 with 30.
void Pawn::flipWalkingDirection() {
  Table* r = record();
  if (!r) return;
  DIRECTION.set(*r, -getWalkingDirection());
  Vec2 v = readVec(*r, VELOCITY);
  writeVec(*r, VELOCITY, {-v.x, v.y});
  Vec2 i = readVec(*r, VELOCITY_IMPULSE);
  writeVec(*r, VELOCITY_IMPULSE, {-i.x, i.y});
  runFacingStep();
}

// Reads the stored direction, so DIRECTION has to be written first. The controller is told at each
// call, even when the facing is the same as before.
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

// The 0 matters to the contact filter, which takes any other value as another pawn and lets the
// two pass through each other.
int pawnGetType(const GameObject& go) {
  UserComponent* c = actorComponent(go);
  return c ? c->type() : 0;
}

std::shared_ptr<Pawn> pawnOf(const UserComponent& comp) {
  return PAWN.get(*comp.extraData()).asInstanceOf<Pawn>();
}

std::shared_ptr<Pawn> getPawn(const GameObject& go) {
  UserComponent* c = actorComponent(go);
  return c ? pawnOf(*c) : nullptr;
}

// Null means that the object has no pawn or the pawn no record, which differs from an empty list,
// a pawn that touches nothing.
TablePtr pawnGetContactingFixtures(const GameObject& go) {
  auto pawn = getPawn(go);
  return pawn ? pawn->getContactingFixtures() : nullptr;
}

void pawnAnimationEnd(UserComponent& comp) {
  if (auto pawn = pawnOf(comp)) pawn->animationEnd(comp);
}

}  // namespace quop::actor
