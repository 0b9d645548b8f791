/*
 * Swings a lever between two angles and reports to its responder when it arrives. A toggle reaches
 * startSwing, which picks direction and target from the present state and sets MOVING;
 * switchUpdate then turns the node a little on each fixed step and, at the target, clears MOVING,
 * triggers the responder and flips STATE. All of this lives in the component's record, so the init
 * must have run before any other function here reads it.
 */
#include "mechanics/switch.h"

#include <cmath>

#include "actor/level_services.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/connection_line.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace switch_fields;

namespace {

constexpr const char* kNoFixture = "No physics fixture attached, switch will fail.";

void switchUpdate(UserComponent& comp);
// Only the lookup matters: the fixture it finds is not used, and the message serves the case that
// there is none.
void checkFixture(UserComponent& comp) { requireComponent<Fixture>(comp, kNoFixture); }
void startSwing(UserComponent& comp);

void renderSwitch(UserComponent& comp, RenderContext& ctx) {
  drawConnectionLine(comp, ctx, {paramBool(*comp.extraData(), CONN_LINE_MAJOR_Y), 0.8});
}

struct SwitchFunctions {
  // The render slot is not a registered function; this entry only keeps its id.
  const Function* render = defineComponentFunction("Switch.render", [](UserComponent&) {});
  const Function* update = defineComponentFunction("Switch.update", switchUpdate);
  // Kept for the levels that name it; nothing installs it.
  ContactHandler contact = defineContactHandler("Switch.onBeginContact",
                                                [](Fixture&, Fixture&, ContactPoints, double) {});
  const Function* start = defineComponentFunction("Switch.onStart", checkFixture);
  const Function* end = defineComponentFunction("Switch.onEnd", checkFixture);
  const Function* doSwitch = defineComponentFunction("Switch.doSwitch", startSwing);
};
const SwitchFunctions& switchFunctions() {
  static const SwitchFunctions f;
  return f;
}

// A lever that cannot turn would never arrive and hold every later toggle off: such a
// swing ends on its first step.
bool swingsAtOnce(const UserComponent& comp) {
  Node* n = comp.node();
  // The negated comparison makes a speed that is not a number count as unable to turn, like zero
  // or a negative one. A false result also assures switchUpdate of a node with a transform, which
  // it then uses without a test.
  return !(paramNumber(*comp.extraData(), SPEED, 1) > 0) || !n || !n->transform();
}

// Direction and target follow from the state being left, which stays unchanged until arrival.
// Called again in mid-swing, as "Switch.doSwitch" can do because it skips the check in
// toggleSwitch, it sets the same values and the lever goes on from where it is.
void startSwing(UserComponent& comp) {
  Table& r = *comp.extraData();
  MOVING.set(r, true);
  bool on = paramBool(r, STATE);
  DIRECTION.set(r, on ? -1 : 1);
  TARGET.set(r, on ? SWITCH_OFF_ANGLE : SWITCH_ON_ANGLE);
  AudioManager::play(on ? "MECNIC_SWITCH_on_1" : "MECNIC_SWITCH_off_1");
  if (swingsAtOnce(comp))
    logWarning("Switch: ", comp.describe(), " has speed ", paramValue(r, SPEED).toString(),
               "; its lever goes to the other end at once");
}

void switchUpdate(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, MOVING)) return;
  double target = paramNumber(r, TARGET, SWITCH_ON_ANGLE);
  Transform* t = comp.node() ? comp.node()->transform() : nullptr;
  if (!swingsAtOnce(comp)) {
    double rotation = t->rotation() + paramNumber(r, DIRECTION, 1) * paramNumber(r, SPEED, 1) *
                                          FIXED_UPDATE_INTERVAL;
    // Comparing magnitudes serves both directions, because a swing begins at the opposite end.
    // From -0.524 at speed 1 the angle rises through 0, its magnitude first shrinking and then
    // growing, and the lever arrives on the first step above 0.524, after about 1.05 seconds. That
    // step's overshoot is dropped: the lever is set to the exact target, where the next swing
    // starts.
    if (!(std::abs(rotation) > std::abs(target))) {
      t->setRotation(rotation);
      return;
    }
  }
  if (t) t->setRotation(target);
  MOVING.set(r, false);
  // The responder is triggered before STATE is written, so code that runs inside the trigger still
  // reads the old state, though MOVING is already false.
  if (!paramBool(r, STATE)) {
    triggerOn(comp);
    STATE.set(r, true);
  } else {
    triggerOff(comp);
    STATE.set(r, false);
  }
}

// A component of another type gives null, which the registered queries answer with false.
UserComponent* switchOf(CallArgs args) {
  auto* comp = arg(args, 0).asComponentOf<UserComponent>();
  return comp && comp->type() == GAMEPLAY_SWITCH_TYPE ? comp : nullptr;
}

}  // namespace

void initSwitchComponent(UserComponent& comp) {
  logInfo("initSwitchComponent");
  const SwitchFunctions& f = switchFunctions();
  auto record = Table::make();
  SPEED.set(record, 1.0);
  MOVING.set(record, false);
  setParameter(*record, RESPONDER, responderParameter());
  DIRECTION.set(record, 1);
  TARGET.set(record, SWITCH_ON_ANGLE);
  STATE.set(record, false);
  NEED_CONN_LINE.set(record, true);
  CONN_LINE_MAJOR_Y.set(record, false);
  comp.setExtraData(record);
  comp.setUpdateFunction(f.update);
  comp.setRenderFunction(renderSwitch);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onEnd", f.end);
}

void deinitSwitchComponent(UserComponent&) { logInfo("deinitSwitchComponent"); }

void toggleSwitch(Fixture& switchFixture) {
  UserComponent* comp = userComponentOf(switchFixture.gameObject(), GAMEPLAY_SWITCH_TYPE);
  // A toggle during a swing is dropped, not queued.
  if (!comp || isSwtichMoving(*comp)) return;
  startSwing(*comp);
}

bool getSwitchState(const UserComponent& comp) { return paramBool(*comp.extraData(), STATE); }

bool isSwtichMoving(const UserComponent& comp) { return paramBool(*comp.extraData(), MOVING); }

void repairSwitchComponent(UserComponent& comp) {
  // This replaces the whole record, so speed, responder and state return to their defaults; the
  // lever's angle stays as it is.
  initSwitchComponent(comp);
  if (GameObject* go = comp.gameObject())
    if (auto* fixture = go->get<Fixture>()) fixture->setCollisionId(SWITCH_COLLISION_TYPE);
}

void setupSwitch() {
  const SwitchFunctions& f = switchFunctions();
  declarePermanents(GAMEPLAY_SWITCH_TYPE,
                    {f.render, f.update, f.contact.function, f.start, f.end, f.doSwitch});
  NativeUserKind kind;
  kind.render = renderSwitch;
  registerNativeUserKind(GAMEPLAY_SWITCH_TYPE, std::move(kind));
  defineComponentFunction("initSwitchComponent", initSwitchComponent);
  defineComponentFunction("deinitSwitchComponent", deinitSwitchComponent);
  defineComponentFunction("repairSwitchComponent", repairSwitchComponent);
  // Callers pass two more arguments, which mean nothing here.
  functions().define(actor::services::TOGGLE_SWITCH, [](CallArgs args) -> Value {
    if (auto* fixture = arg(args, 0).asComponentOf<Fixture>()) toggleSwitch(*fixture);
    return {};
  });
  functions().define(actor::services::GET_SWITCH_STATE, [](CallArgs args) -> Value {
    UserComponent* comp = switchOf(args);
    return comp ? Value(getSwitchState(*comp)) : Value(false);
  });
  functions().define(actor::services::IS_SWITCH_MOVING, [](CallArgs args) -> Value {
    UserComponent* comp = switchOf(args);
    return comp ? Value(isSwtichMoving(*comp)) : Value(false);
  });
}

}  // namespace quop
