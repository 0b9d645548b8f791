#include "mechanics/hold_switch.h"

#include <numbers>

#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/connection_line.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

// One turn of gear 2 per 0.8 s, as its animation turns.
constexpr double kGear2Speed = 2 * std::numbers::pi / 0.8;

Transform* gear(const Table& record, const char* key) {
  Node* n = record.get(key).asNode();
  return n ? n->transform() : nullptr;
}

void updateHoldSwitch(UserComponent& comp) {
  const Table& r = *comp.extraData();
  if (!paramBool(r, "state")) return;
  double step = paramNumber(r, "direction", 1) * FIXED_UPDATE_INTERVAL;
  if (Transform* g = gear(r, "gear1"))
    g->setRotation(g->rotation() + step * paramNumber(r, "speed1", 4));
  if (Transform* g = gear(r, "gear2"))
    g->setRotation(g->rotation() + step * paramNumber(r, "speed2", kGear2Speed));
}

void startHoldSwitch(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  r.set("direction", 1);
  r.set("gear1", Value(n ? n->child(0) : nullptr));
  r.set("gear2", Value(n ? n->child(1) : nullptr));
  r.set("state", false);
  r.set("speed2", kGear2Speed);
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
  record->set("responder", responderParameter());
  record->set("needConnLine", true);
  record->set("speed1", 4);
  record->set("speed2", kGear2Speed);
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
  r.set("state", true);
  r.set("direction", direction);
  if (Transform* g = gear(r, "gear2")) g->setRotation(direction > 0 ? 0 : std::numbers::pi);
}

void endHoldSwitch(GameObject& go) {
  UserComponent* comp = userComponentOf(&go, GAMEPLAY_HOLDSWITCH_TYPE);
  if (!comp) return;
  triggerOff(*comp);
  comp->extraData()->set("state", false);
}

void setupHoldSwitch() {
  const HoldSwitchFunctions& f = holdSwitch();
  declarePermanents(GAMEPLAY_HOLDSWITCH_TYPE, {f.update, f.start, f.render});
  NativeUserKind kind;
  kind.render = renderHoldSwitch;
  registerNativeUserKind(GAMEPLAY_HOLDSWITCH_TYPE, std::move(kind));
  defineComponentFunction("initHoldSwitchComponent", initHoldSwitchComponent);
  functions().define("beginHoldSwitch", [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject())
      beginHoldSwitch(*go, arg(args, 1).asNumber(1) < 0 ? -1 : 1);
    return {};
  });
  functions().define("endHoldSwitch", [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject()) endHoldSwitch(*go);
    return {};
  });
}

}  // namespace quop
