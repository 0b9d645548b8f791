#include "mechanics/thrown_star.h"

#include <cmath>

#include "actor/level_services.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace thrown_star_fields;

namespace {

constexpr double kGravity = 10 * physicsToPixelScale;  // world units per second squared

// Gravity pulls the star down; nothing else touches it.
void updateThrownStar(UserComponent& comp) {
  Table& r = *comp.extraData();
  Vec2 v = readVec(r, VELOCITY);
  v.y += kGravity * FIXED_UPDATE_INTERVAL;
  writeVec(r, VELOCITY, v);
  if (Node* n = comp.node()) n->setPosition(n->position() + v * FIXED_UPDATE_INTERVAL);
}

const Function* updateFunction() {
  static const Function* f = defineComponentFunction("ThrownStar.update", updateThrownStar);
  return f;
}

}  // namespace

void initThrowStarComponent(UserComponent& comp) {
  auto record = Table::make();
  writeVec(*record, VELOCITY, {0, 0});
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
  writeVec(*comp->extraData(), VELOCITY, {speed * std::sin(a), -speed * std::cos(a)});
}

void setupThrownStar() {
  // Thrown stars live in the level while it is played: a save of it then needs an id for
  // their update.
  declarePermanent(GAMEPLAY_THROW_STAR_TYPE, 1, updateFunction());
  defineComponentFunction(actor::services::INIT_THROW_STAR_COMPONENT, initThrowStarComponent);
  functions().define(actor::services::THROW_STAR, [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject())
      throwStar(*go, arg(args, 1).asNumber(0), arg(args, 2).asNumber(0));
    return {};
  });
}

}  // namespace quop
