#include "mechanics/constant_force.h"

#include "engine/physics/physics_body.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

struct ConstantForceFunctions {
  const Function* start = defineComponentFunction(
      "ConstantForce.start", [](UserComponent& comp) { comp.extraData()->set("started", true); });
  const Function* update = defineComponentFunction("ConstantForce.update", [](UserComponent& comp) {
    const Table& r = *comp.extraData();
    GameObject* go = comp.gameObject();
    Body* body = go ? go->get<Body>() : nullptr;
    if (!r.getBool("started") || !body) return;
    body->applyForce({paramNumber(r, "forceX"), paramNumber(r, "forceY")},
                     {paramNumber(r, "pointX"), paramNumber(r, "pointY")});
  });
};
const ConstantForceFunctions& constantForce() {
  static const ConstantForceFunctions f;
  return f;
}

}  // namespace

void initConstantForceComponent(UserComponent& comp) {
  auto r = Table::make();
  r->set("forceX", 10);
  r->set("forceY", 0);
  r->set("pointX", 0);
  r->set("pointY", 0);
  r->set("started", false);
  comp.setExtraData(r);
  bindFunctions(comp, {{"onStart", constantForce().start}, {"onUpdate", constantForce().update}});
}

void setupConstantForce() {
  const ConstantForceFunctions& f = constantForce();
  PlutoPersist::declarePermanent(Value(f.start), PERM_CONSTANTFORCE_START);
  PlutoPersist::declarePermanent(Value(f.update), PERM_CONSTANTFORCE_UPDATE);
  defineComponentFunction("initConstantForceComponent", initConstantForceComponent);
}

}  // namespace quop
