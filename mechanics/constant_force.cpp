/*
 * Applies the force anew on each update once the start has set `started`, so it acts as a lasting
 * force and not as a single push. The numbers are read from the record every time, so a change
 * there takes effect at the next update.
 */
#include "mechanics/constant_force.h"

#include "engine/physics/physics_body.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace constant_force_fields;

namespace {

struct ConstantForceFunctions {
  const Function* start = defineComponentFunction(
      "ConstantForce.start", [](UserComponent& comp) { STARTED.set(comp.extraData(), true); });
  const Function* update = defineComponentFunction("ConstantForce.update", [](UserComponent& comp) {
    const Table& r = *comp.extraData();
    GameObject* go = comp.gameObject();
    Body* body = go ? go->get<Body>() : nullptr;
    if (!STARTED.get(r) || !body) return;
    // A force whose line misses the body's centre of mass also turns the body.
    body->applyForce({paramNumber(r, FORCE_X), paramNumber(r, FORCE_Y)},
                     {paramNumber(r, POINT_X), paramNumber(r, POINT_Y)});
  });
};
const ConstantForceFunctions& constantForce() {
  static const ConstantForceFunctions f;
  return f;
}

}  // namespace

void initConstantForceComponent(UserComponent& comp) {
  auto r = Table::make();
  FORCE_X.set(r, 10);
  FORCE_Y.set(r, 0);
  POINT_X.set(r, 0);
  POINT_Y.set(r, 0);
  STARTED.set(r, false);
  comp.setExtraData(r);
  bindFunctions(comp, {{"onStart", constantForce().start}, {"onUpdate", constantForce().update}});
}

void setupConstantForce() {
  // Defines both functions if no component has done so yet, so that there is something to tie the
  // ids to.
  const ConstantForceFunctions& f = constantForce();
  PlutoPersist::declarePermanent(Value(f.start), PERM_CONSTANTFORCE_START);
  PlutoPersist::declarePermanent(Value(f.update), PERM_CONSTANTFORCE_UPDATE);
  defineComponentFunction("initConstantForceComponent", initConstantForceComponent);
}

}  // namespace quop
