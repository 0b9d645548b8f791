#include "mechanics/thrown_star.h"

#include <cmath>

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

constexpr double kGravity = 10 * physicsToPixelScale;  // world units per second squared

TablePtr velocityRecord(Table& r) {
  TablePtr v = r.getTable("velocity");
  if (v) return v;
  v = r.ensureTable("velocity");
  v->set("x", 0);
  v->set("y", 0);
  return v;
}

void updateThrownStar(UserComponent& comp) {
  TablePtr v = velocityRecord(*comp.extraData());
  double vx = v->getNumber("x"), vy = v->getNumber("y") + kGravity * FIXED_UPDATE_INTERVAL;
  v->set("y", vy);
  if (Node* n = comp.node()) n->setPosition(n->position() + Vec2{vx, vy} * FIXED_UPDATE_INTERVAL);
}

const Function* updateFunction() {
  static const Function* f = defineComponentFunction("ThrownStar.update", updateThrownStar);
  return f;
}

}  // namespace

void initThrowStarComponent(UserComponent& comp) {
  auto record = Table::make();
  velocityRecord(*record);
  comp.setExtraData(record);
  comp.setUpdateFunction(updateFunction());
}

void throwStar(GameObject& go, double angleDegrees, double speed) {
  UserComponent* comp = userComponentOf(&go, GAMEPLAY_THROW_STAR_TYPE);
  if (!comp) {
    logWarning("throwStar: ", go.describe(), " carries no thrown star");
    return;
  }
  double a = degree2Rad(angleDegrees);
  TablePtr v = velocityRecord(*comp->extraData());
  v->set("x", speed * std::sin(a));
  v->set("y", -speed * std::cos(a));
}

void setupThrownStar() {
  // Thrown stars live in the level while it is played: a save of it then needs an id for
  // their update.
  declarePermanent(GAMEPLAY_THROW_STAR_TYPE, 1, updateFunction());
  defineComponentFunction("initThrowStarComponent", initThrowStarComponent);
  functions().define("throwStar", [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject())
      throwStar(*go, arg(args, 1).asNumber(0), arg(args, 2).asNumber(0));
    return {};
  });
}

}  // namespace quop
