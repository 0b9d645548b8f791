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
namespace {

constexpr int kFrames = 12;

void startTimer(UserComponent& comp) {
  comp.extraData()->set("started", true);
  comp.extraData()->set("elapsedTime", 0);
}

void updateTimer(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!r.getBool("started")) return;
  double elapsed = r.getNumber("elapsedTime") + FIXED_UPDATE_INTERVAL;
  r.set("elapsedTime", elapsed);
  double dismissTime = paramNumber(r, "dismissTime", 8.0);
  // No time at all is up at once.
  double fraction = dismissTime > 0 ? elapsed / dismissTime : 1.0;
  if (std::optional<int> frame = starTimerFrame(fraction)) {
    if (auto* source = comp.gameObject()->get<BitmapSource>()) {
      char name[16];
      std::snprintf(name, sizeof name, "time_%02d.yaml", *frame);
      source->load(std::string(BITMAPSOURCE_FOLDER) + name);
    }
  } else if (UserComponent* star = fieldComponent(r, "linkedStar")) {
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
  record->set("started", false);
  record->set("dismissTime", numberParameter(8.0, 0.5));
  record->set("linkedStar", referenceParameter(WILDCARD_TYPE));
  comp.setExtraData(record);
  comp.setFunction("onStart", timer().start);
  comp.setFunction("onUpdate", timer().update);
}

std::optional<int> starTimerFrame(double fraction) {
  for (int k = 1; k <= kFrames; ++k)
    if (fraction < static_cast<double>(k) / kFrames) return k - 1;
  return std::nullopt;
}

void setupStarTimer() {
  declarePermanents(GAMEPLAY_STAR_TIMER_TYPE, {timer().start, timer().update});
  defineComponentFunction("initStarTimerComponent", initStarTimerComponent);
}

}  // namespace quop
