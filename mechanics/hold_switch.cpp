/*
 * Turns two gears while a flag in the record is set, and tells the responder when a hold begins or
 * ends. Actors come in through two named services, which call beginHoldSwitch() and
 * endHoldSwitch(); these send the trigger first and write the record afterwards. The update reads
 * flag, direction and speeds from that record on each run. The start looks up the gear nodes and
 * stores them there for the update and for each new hold.
 */
#include "mechanics/hold_switch.h"

#include <numbers>

#include "actor/level_services.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/connection_line.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace hold_switch_fields;

namespace {

// One turn of gear 2 per 0.8 s, as its animation turns.
constexpr double kGear2Speed = 2 * std::numbers::pi / 0.8;

// Null when the field holds no node or the node has no transform; the callers then leave that gear
// still, and the switch itself goes on working.
Transform* gear(const Table& record, const Field<Value>& field) {
  Node* n = field.raw(record).asNode();
  return n ? n->transform() : nullptr;
}

void updateHoldSwitch(UserComponent& comp) {
  const Table& r = *comp.extraData();
  if (!paramBool(r, STATE)) return;
  // Signed seconds, to be multiplied by a speed: with direction -1, speed1 4 and a step of 0.02 s,
  // say, gear 1 turns by -0.08 radians.
  double step = paramNumber(r, DIRECTION, 1) * FIXED_UPDATE_INTERVAL;
  if (Transform* g = gear(r, GEAR1))
    g->setRotation(g->rotation() + step * paramNumber(r, SPEED1, 4));
  if (Transform* g = gear(r, GEAR2))
    g->setRotation(g->rotation() + step * paramNumber(r, SPEED2, kGear2Speed));
}

void startHoldSwitch(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  DIRECTION.set(r, 1);
  GEAR1.set(r, Value(n ? n->child(0) : nullptr));
  GEAR2.set(r, Value(n ? n->child(1) : nullptr));
  // The switch comes up released, whatever the record held before. No trigger is sent for this.
  STATE.set(r, false);
  // Replaces any speed2 in the record, while speed1 keeps the value it has.
  SPEED2.set(r, kGear2Speed);
}

void renderHoldSwitch(UserComponent& comp, RenderContext& ctx) {
  drawConnectionLine(comp, ctx, {false, 0});
}

struct HoldSwitchFunctions {
  const Function* update = defineComponentFunction("HoldSwitch.update", updateHoldSwitch);
  const Function* start = defineComponentFunction("HoldSwitch.onStart", startHoldSwitch);
  // The render slot is not a registered function; this entry only keeps its id.
  const Function* render = defineComponentFunction("HoldSwitch.render", [](UserComponent&) {});
};
const HoldSwitchFunctions& holdSwitch() {
  static const HoldSwitchFunctions f;
  return f;
}

}  // namespace

void initHoldSwitchComponent(UserComponent& comp) {
  const HoldSwitchFunctions& f = holdSwitch();
  auto record = Table::make();
  setParameter(*record, RESPONDER, responderParameter());
  NEED_CONN_LINE.set(record, true);
  SPEED1.set(record, 4);
  SPEED2.set(record, kGear2Speed);
  comp.setExtraData(record);
  comp.setUpdateFunction(f.update);
  comp.setRenderFunction(renderHoldSwitch);
  comp.setFunction("onStart", f.start);
}

void beginHoldSwitch(GameObject& go, int direction) {
  UserComponent* comp = userComponentOf(&go, GAMEPLAY_HOLDSWITCH_TYPE);
  if (!comp) return;
  triggerOn(*comp);
  Table& r = *comp->extraData();
  STATE.set(r, true);
  DIRECTION.set(r, direction);
  // Gear 2 begins every hold from a fixed angle, 0 for direction 1 and half a turn for -1. Gear 1
  // goes on from where it last stopped.
  if (Transform* g = gear(r, GEAR2)) g->setRotation(direction > 0 ? 0 : std::numbers::pi);
}

void endHoldSwitch(GameObject& go) {
  UserComponent* comp = userComponentOf(&go, GAMEPLAY_HOLDSWITCH_TYPE);
  if (!comp) return;
  triggerOff(*comp);
  // Stops the turning only; both gears stay at the angles they have reached.
  STATE.set(comp->extraData(), false);
}

void setupHoldSwitch() {
  const HoldSwitchFunctions& f = holdSwitch();
  declarePermanents(GAMEPLAY_HOLDSWITCH_TYPE, {f.update, f.start, f.render});
  NativeUserKind kind;
  kind.render = renderHoldSwitch;
  registerNativeUserKind(GAMEPLAY_HOLDSWITCH_TYPE, std::move(kind));
  defineComponentFunction("initHoldSwitchComponent", initHoldSwitchComponent);
  // The direction is narrowed to a sign before it reaches the record, where it scales the turning:
  // -3 becomes -1, and 0 or a value that is no number becomes 1.
  functions().define(actor::services::BEGIN_HOLD_SWITCH, [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject())
      beginHoldSwitch(*go, arg(args, 1).asNumber(1) < 0 ? -1 : 1);
    return {};
  });
  functions().define(actor::services::END_HOLD_SWITCH, [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject()) endHoldSwitch(*go);
    return {};
  });
}

}  // namespace quop
