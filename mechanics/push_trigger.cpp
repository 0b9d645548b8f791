/*
 * Runs the toggle plate as a small state machine kept in the component's record. Starting hooks
 * the contact handler to the fixture; a contact from above, once the plate is still and re-armed,
 * only sets `moving`, and the fixed-step update then slides the plate, flips `state` and calls the
 * on or off trigger. Contact handler and update meet only in that record, so init must have made
 * it before start runs, and start must have run before a press can count.
 */
#include "mechanics/push_trigger.h"

#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "mechanics/level_object.h"
#include "mechanics/plate.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace push_trigger_fields;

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
  ANIMATION_TIME.set(r, kPressTime);
  ELAPSED_TIME.set(r, 0);
  HIBERNATE_TIME.set(r, 0);
  STARTED.set(r, true);
}

void endPlate(UserComponent& comp) {
  setBeginContact(requireComponent<Fixture>(comp, kNoFixture), {});
}

void beginPress(Fixture& own, Fixture& other, ContactPoints points, double) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_PUSHTRIGGER_TYPE);
  if (!comp || other.isSensor()) return;
  Table& r = *comp->extraData();
  // A press is dropped, not queued, while the plate slides and for 0.2 s after it stops. Start
  // sets `hibernateTime` to 0 as well, so a freshly started plate also ignores contacts for its
  // first 0.2 s.
  if (paramBool(r, MOVING) || paramNumber(r, HIBERNATE_TIME) < kRearmTime) return;
  if (pressedFromAbove(own, points, true)) MOVING.set(r, true);
}

void updatePlate(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!paramBool(r, STARTED)) return;
  if (!paramBool(r, MOVING)) {
    HIBERNATE_TIME.set(r, paramNumber(r, HIBERNATE_TIME) + FIXED_UPDATE_INTERVAL);
    return;
  }
  double elapsed = paramNumber(r, ELAPSED_TIME) + FIXED_UPDATE_INTERVAL;
  double length = paramNumber(r, ANIMATION_TIME, kPressTime);
  bool on = paramBool(r, STATE);
  if (elapsed > length) {
    // The plate keeps the place of the step before.
    ELAPSED_TIME.set(r, 0);
    // `state` and `moving` are settled before the trigger call, so whatever that call reaches
    // reads the plate as already toggled; `on` still holds the old state.
    STATE.set(r, !on);
    MOVING.set(r, false);
    if (!on)
      triggerOn(comp);
    else
      triggerOff(comp);
  } else {
    ELAPSED_TIME.set(r, elapsed);
    // With 0.25 s a press, 0.05 s gives a share of 0.2: an off plate stands at 0.2 of its way, an
    // on plate, going back, at 0.8.
    double share = length > 0 ? elapsed / length : 1;
    movePlate(comp, on ? 1 - share : share);
  }
  // Held at 0 for the whole slide, so the re-arm wait counts from the step in which the press
  // ends.
  HIBERNATE_TIME.set(r, 0);
}

}  // namespace

void initPushTriggerComponent(UserComponent& comp) {
  const PlateFunctions& f = plate();
  auto record = Table::make();
  STARTED.set(record, false);
  MOVING.set(record, false);
  STATE.set(record, false);
  setParameter(*record, RESPONDER, responderParameter());
  ANIMATION_TIME.set(record, 1);
  ELAPSED_TIME.set(record, 0);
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
