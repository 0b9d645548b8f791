#include "mechanics/explosion.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "actor/actor_record.h"
#include "actor/level_services.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "mechanics/legacy_pawn.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace explosion_fields;

namespace {

// Coming in faster than this against the contact normal sets the explosive off.
constexpr double kHardHit = -200;
// Objects more than this far below the explosive are lifted at kLift only.
constexpr double kBelow = 50;
constexpr double kLift = -200;
// Loose bodies are thrown this much higher than pawns.
constexpr double kLooseExtraLift = 400;

void startExplosion(UserComponent& comp);
void endExplosion(UserComponent& comp);
void explosionAnimationEnd(UserComponent& comp) { releaseNodeOf(comp); }
void hitHandler(Fixture& own, Fixture& other, ContactPoints points, double);
void enterRange(Fixture& own, Fixture& other, ContactPoints, double);
void leaveRange(Fixture& own, Fixture& other, ContactPoints, double);

struct ExplosionFunctions {
  const Function* start = defineComponentFunction("Explosion.start", startExplosion);
  const Function* end = defineComponentFunction("Explosion.end", endExplosion);
  const Function* explode = defineComponentFunction("Explosion.explode", quop::explode);
  const Function* animationEnd =
      defineComponentFunction("Explosion.onAnimationEnd", explosionAnimationEnd);
  ContactHandler hit = defineContactHandler("Explosion.onBeginContact", hitHandler);
  ContactHandler enter = defineContactHandler("Explosion.enterRange", enterRange);
  ContactHandler leave = defineContactHandler("Explosion.leaveRange", leaveRange);
};
const ExplosionFunctions& explosion() {
  static const ExplosionFunctions f;
  return f;
}

UserComponent* explosiveOf(const Fixture& f) {
  return userComponentOf(f.gameObject(), GAMEPLAY_EXPLOSION_TYPE);
}

// The range sensor, once it was made. Level files keep its collision id but not its tag.
Fixture* findRangeSensor(const GameObject& go) {
  for (const auto& c : go.components())
    if (c->type() == Fixture::TYPE) {
      auto& f = static_cast<Fixture&>(*c);
      if (f.tag() == EXPLOSION_SENSOR_TYPE || f.collisionId() == EXPLOSION_SENSOR_TYPE) return &f;
    }
  return nullptr;
}

// The explosive's own fixture: the first tagged 0 that is not the range sensor.
Fixture* mainFixture(const GameObject& go) {
  Fixture* sensor = findRangeSensor(go);
  for (const auto& c : go.components())
    if (c->type() == Fixture::TYPE && c.get() != sensor && static_cast<Fixture&>(*c).tag() == 0)
      return static_cast<Fixture*>(c.get());
  return nullptr;
}

// The range sensor: one for good, also when a level saved after a start comes back with it.
Fixture* rangeSensor(GameObject& go, Body& body, double diameter) {
  Fixture* sensor = findRangeSensor(go);
  if (!sensor) sensor = go.add<Fixture>(&body);
  sensor->setTag(EXPLOSION_SENSOR_TYPE);
  sensor->setCollisionId(EXPLOSION_SENSOR_TYPE);
  sensor->setCircle(diameter * 0.5);
  sensor->setSensor(true);
  sensor->setDensity(0);
  return sensor;
}

void startExplosion(UserComponent& comp) {
  Table& r = *comp.extraData();
  GameObject& go = *comp.gameObject();
  STARTED.set(r, true);
  EXPLODE.set(r, Value(explosion().explode));
  CONTACTS.set(r, Table::make());
  EXPLODED.set(r, false);
  if (Fixture* main = mainFixture(go)) setBeginContact(*main, explosion().hit);
  SENSOR_GAME_OBJECTS.set(r, Table::make());
  auto& body = requireComponent<Body>(comp, "Body not found, internal error!");
  Fixture* sensor = rangeSensor(go, body, paramNumber(r, RANGE, 500));
  setBeginContact(*sensor, explosion().enter);
  setEndContact(*sensor, explosion().leave);
}

void endExplosion(UserComponent& comp) {
  GameObject& go = *comp.gameObject();
  if (auto* first = go.get<Fixture>()) first->setBeginContact({});
  if (Fixture* sensor = findRangeSensor(go)) {
    sensor->setBeginContact({});
    sensor->setEndContact({});
  }
}

void hitHandler(Fixture& own, Fixture& other, ContactPoints points, double) {
  if (other.isSensor() || points.empty()) return;
  UserComponent* comp = explosiveOf(own);
  if (!comp || !explosionWillExplode(own, other, points[0].normal)) return;
  // It goes off once the world is free again: a pawn flung from the ground inside the
  // physics step would be landed again by that step's own contacts.
  if (!physicsWorld().busy()) return explode(*comp);
  physicsWorld().defer([explosive = Handle<UserComponent>(comp)] {
    if (explosive) explode(*explosive);
  });
}

void enterRange(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = explosiveOf(own);
  if (!comp || isAdditionalSensor(other.tag()) || !other.gameObject()) return;
  ensureTable(*comp->extraData(), SENSOR_GAME_OBJECTS)->push(Value(other.gameObject()));
}

void leaveRange(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = explosiveOf(own);
  if (!comp || isAdditionalSensor(other.tag())) return;
  TablePtr list = ensureTable(*comp->extraData(), SENSOR_GAME_OBJECTS);
  std::vector<Value> kept = list->listValues();
  auto it = std::find(kept.begin(), kept.end(), Value(other.gameObject()));
  if (it == kept.end()) return;
  kept.erase(it);
  list->clear();
  for (Value& v : kept) list->push(std::move(v));
}

// The pawn of an object with an actor component; nothing for any other.
std::optional<legacy::PawnAdapter> actorPawn(const GameObject* go) {
  return legacy::pawnGetType(go) != 0 ? legacy::getPawn(go) : std::nullopt;
}

double thrownSideways(double vx, double dx, double power) {
  return dx > 0 ? vx + power - dx : vx - power - dx;
}

// Upwards, never downwards; objects well below the explosive only get a small lift.
double thrownUp(double vy, double dy, double push) {
  if (dy > kBelow) return kLift;
  double v = vy - push - dy;
  return v > 0 ? kLift : v;
}

void fling(GameObject& g, Vec2 offset, double power) {
  if (auto pawn = actorPawn(&g)) {
    Vec2 v = pawn->velocity();
    pawn->setVelocity(thrownSideways(v.x, offset.x, power), thrownUp(v.y, offset.y, power));
    pawn->changeAction(legacy::BOUNCEAWAY);
    return;
  }
  Body* body = g.get<Body>();
  Vec2 v = body->linearVelocity();
  body->setLinearVelocity(
      {thrownSideways(v.x, offset.x, power), thrownUp(v.y, offset.y, power + kLooseExtraLift)});
}

}  // namespace

void initExplosionComponent(UserComponent& comp) {
  auto record = Table::make();
  STARTED.set(record, false);
  RANGE.set(record, 500);
  POWER.set(record, 500);
  comp.setExtraData(record);
  comp.setFunction("onStart", explosion().start);
  comp.setFunction("onEnd", explosion().end);
}

bool explosionWillExplode(Fixture& self, Fixture& other, Vec2 normal) {
  Body* body = self.gameObject() ? self.gameObject()->get<Body>() : nullptr;
  if (!body) {
    logError("explosionWillExplode of ", self.describe(), ": Body not found, internal error!");
    return false;
  }
  Vec2 a = body->linearVelocity();
  logDebug("Linear velocity x: ", a.x, " y: ", a.y);
  GameObject* go = other.gameObject();
  Vec2 b;
  if (auto pawn = actorPawn(go))
    b = pawn->velocity();
  else if (Body* otherBody = other.body())
    b = otherBody->linearVelocity();
  Vec2 rel = b - a;
  double d = dotProduct(rel, normal);
  legacy::debugConsole(concat("otherToExplosionVelocity.x is ", rel.x,
                              " and otherToExplosionVelocity.y is ", rel.y));
  legacy::debugConsole(concat("explosion dot is ", d));
  return d < kHardHit;
}

void explode(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (EXPLODED.get(r)) return;
  legacy::debugConsole("BOOM!");
  Node* self = comp.node();
  double power = paramNumber(r, POWER, 500);
  // Each object once, however many of its fixtures are within range.
  std::vector<GameObject*> flung;
  TablePtr inRange = ensureTable(r, SENSOR_GAME_OBJECTS);
  for (const Value& v : inRange->listValues()) {
    GameObject* g = v.asGameObject();
    if (!g || std::find(flung.begin(), flung.end(), g) != flung.end()) continue;
    flung.push_back(g);
    Body* body = g->get<Body>();
    Node* n = g->node();
    if (!body || body->type() != BodyType::Dynamic || !n || !self) continue;
    fling(*g, n->position() - self->position(), power);
  }
  if (playOnce(comp.gameObject()->get<BitmapSource>(), "data/gfx/Item/garlic_explode.yaml"))
    handleAnimationEnd(comp, "onAnimationEnd", explosion().animationEnd);
  else
    releaseNodeOf(comp);
  EXPLODED.set(r, true);
}

void setupExplosion() {
  const ExplosionFunctions& f = explosion();
  // The start and end are the ids every stored explosive names; the explode operation (kept
  // in the record) and the explosion's end handler follow them.
  declarePermanents(GAMEPLAY_EXPLOSION_TYPE, {f.start, f.end, f.explode, f.animationEnd});
  defineComponentFunction("initExplosionComponent", initExplosionComponent);
  functions().define(actor::services::EXPLOSION_WILL_EXPLODE, [](CallArgs args) -> Value {
    auto* self = arg(args, 0).asComponentOf<Fixture>();
    auto* other = arg(args, 1).asComponentOf<Fixture>();
    return Value(self && other && explosionWillExplode(*self, *other, actor::vecOf(arg(args, 2))));
  });
}

}  // namespace quop
