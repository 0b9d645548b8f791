/*
 * Counts fixed steps from the start of play and turns the elapsed share of dismissTime into one of
 * twelve pictures. Once starTimerFrame has no frame left, each further step calls dismissStar on
 * the linked star instead, which ignores a star already taken or dismissed. The clock needs
 * startTimer first: until then updateTimer returns without counting.
 */
#include "mechanics/star_timer.h"

#include <cstdio>
#include <string>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "mechanics/level_object.h"
#include "mechanics/star.h"

namespace quop {

using namespace star_timer_fields;

namespace {

constexpr int kFrames = 12;

void startTimer(UserComponent& comp) {
  STARTED.set(comp.extraData(), true);
  ELAPSED_TIME.set(comp.extraData(), 0);
}

void updateTimer(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  double elapsed = ELAPSED_TIME.get(r) + FIXED_UPDATE_INTERVAL;
  ELAPSED_TIME.set(r, elapsed);
  double dismissTime = paramNumber(r, DISMISS_TIME, 8.0);
  // No time at all is up at once.
  double fraction = dismissTime > 0 ? elapsed / dismissTime : 1.0;
  if (std::optional<int> frame = starTimerFrame(fraction)) {
    if (auto* source = comp.gameObject()->get<BitmapSource>()) {
      // The longest name, such as time_11.yaml, takes 12 characters and the terminating zero,
      // which fits in 16.
      char name[16];
      std::snprintf(name, sizeof name, "time_%02d.yaml", *frame);
      source->load(std::string(BITMAPSOURCE_FOLDER) + name);
    }
  } else if (UserComponent* star = fieldComponent(r, LINKED_STAR)) {
    if (GameObject* go = star->gameObject()) dismissStar(*go);
  }
}

struct TimerFunctions {
  const Function* start = defineComponentFunction("StarTimer.start", startTimer);
  const Function* update = defineComponentFunction("StarTimer.update", updateTimer);
};
const TimerFunctions& timer() {
  static const TimerFunctions f;
  return f;
}

}  // namespace

void initStarTimerComponent(UserComponent& comp) {
  auto record = Table::make();
  STARTED.set(record, false);
  // The same 8.0 is the fallback in updateTimer, so a change here belongs there too. The elapsed
  // time is not in the record until startTimer writes it.
  setParameter(*record, DISMISS_TIME, numberParameter(8.0, 0.5));
  setParameter(*record, LINKED_STAR, referenceParameter(WILDCARD_TYPE));
  comp.setExtraData(record);
  comp.setFunction("onStart", timer().start);
  comp.setFunction("onUpdate", timer().update);
}

std::optional<int> starTimerFrame(double fraction) {
  // Finds the first twelfth that the fraction lies below: 0.25 is not below 3/12 but is below
  // 4/12, which gives frame 3. A fraction of 1 is below none of them, so the result is empty.
  for (int k = 1; k <= kFrames; ++k)
    if (fraction < static_cast<double>(k) / kFrames) return k - 1;
  return std::nullopt;
}

void setupStarTimer() {
  declarePermanents(GAMEPLAY_STAR_TIMER_TYPE, {timer().start, timer().update});
  defineComponentFunction("initStarTimerComponent", initStarTimerComponent);
}

}  // namespace quop
