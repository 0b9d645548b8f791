#include "mechanics/push_trigger.h"

#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "mechanics/plate.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

// Level files name the plate's functions by these ids, after the rope's four: onStart,
// onEnd, onUpdate.
constexpr int64_t kFirstId = PERM_FIRST_SEQUENTIAL + 4;

constexpr const char* kNoFixture = "No fixture, push trigger failed.";
constexpr double kPressTime = 0.25;
constexpr double kRearmTime = 0.2;

void startPlate(UserComponent& comp);
void endPlate(UserComponent& comp);
void updatePlate(UserComponent& comp);
void beginPress(Fixture& own, Fixture& other, ContactPoints points, double);

struct PlateFunctions {
  const Function* start = defineComponentFunction("PushTrigger.onStart", startPlate);
  const Function* end = defineComponentFunction("PushTrigger.onEnd", endPlate);
  const Function* update = defineComponentFunction("PushTrigger.onUpdate", updatePlate);
  ContactHandler begin = defineContactHandler("PushTrigger.onBeginContact", beginPress);
};
const PlateFunctions& plate() {
  static const PlateFunctions f;
  return f;
}

void startPlate(UserComponent& comp) {
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  setBeginContact(fixture, plate().begin);
  placePlate(comp);
  Table& r = *comp.extraData();
  // Every press takes the same time, whatever the record says.
  r.set("animationTime", kPressTime);
  r.set("elapsedTime", 0);
  r.set("hibernateTime", 0);
  r.set("started", true);
}

void endPlate(UserComponent& comp) {
  setBeginContact(requireComponent<Fixture>(comp, kNoFixture), {});
}

void beginPress(Fixture& own, Fixture& other, ContactPoints points, double) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_PUSHTRIGGER_TYPE);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  if (paramBool(r, "moving") || paramNumber(r, "hibernateTime") < kRearmTime) return;
  if (pressedFromAbove(own, points, true)) r.set("moving", true);
}

void updatePlate(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, "started")) return;
  if (!paramBool(r, "moving")) {
    r.set("hibernateTime", paramNumber(r, "hibernateTime") + FIXED_UPDATE_INTERVAL);
    return;
  }
  double elapsed = paramNumber(r, "elapsedTime") + FIXED_UPDATE_INTERVAL;
  double length = paramNumber(r, "animationTime", kPressTime);
  bool on = paramBool(r, "state");
  if (elapsed > length) {
    // The plate keeps the place of the step before.
    r.set("elapsedTime", 0);
    r.set("state", !on);
    r.set("moving", false);
    if (!on)
      triggerOn(comp);
    else
      triggerOff(comp);
  } else {
    r.set("elapsedTime", elapsed);
    double share = length > 0 ? elapsed / length : 1;
    movePlate(comp, on ? 1 - share : share);
  }
  r.set("hibernateTime", 0);
}

}  // namespace

void initPushTriggerComponent(UserComponent& comp) {
  const PlateFunctions& f = plate();
  auto record = Table::make();
  record->set("started", false);
  record->set("moving", false);
  record->set("state", false);
  record->set("responder", responderParameter());
  record->set("animationTime", 1);
  record->set("elapsedTime", 0);
  comp.setExtraData(record);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onEnd", f.end);
  comp.setFunction("onUpdate", f.update);
}

void setupPushTrigger() {
  const PlateFunctions& f = plate();
  PlutoPersist::declarePermanent(Value(f.start), kFirstId);
  PlutoPersist::declarePermanent(Value(f.end), kFirstId + 1);
  PlutoPersist::declarePermanent(Value(f.update), kFirstId + 2);
  defineComponentFunction("initPushTriggerComponent", initPushTriggerComponent);
}

}  // namespace quop
