/*
 * Answers scale and mapping queries from values set by the game or, where none is set, from the
 * device. The device is asked again on each call, so nothing read from it is stored here.
 * Resetting drops the set values and returns every query to the device.
 */
#include "engine/gfx/display_metrics.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/services/device.h"

namespace quop {
namespace {
double positiveQuery(const char* key) {
  double v = device().number(key, 1.0);
  // An unusable device value becomes 1, so callers can multiply and divide by the ratios without
  // checking them.
  return std::isfinite(v) && v > 0 ? v : 1.0;
}
bool acceptPositive(const char* what, double v) {
  if (std::isfinite(v) && v > 0) return true;
  logWarning("DisplayMetrics: ", what, " must be above 0, not ", v, "; kept the old value");
  return false;
}
}  // namespace

DisplayMetrics& displayMetrics() {
  static DisplayMetrics m;
  static bool hooked = false;
  // The hook is added once, on first use. Its lambda needs no capture because m is static.
  if (!hooked) {
    hooked = true;
    addResetHook("displayMetrics", [] { m.reset(); });
  }
  return m;
}

double DisplayMetrics::rootScaleRatio() const {
  return rootScale_ ? *rootScale_ : positiveQuery("rootScaleRatio");
}
double DisplayMetrics::worldUnit() const {
  return worldUnit_ ? *worldUnit_ : positiveQuery("worldUnit");
}
double DisplayMetrics::hudScaleRatio() const {
  return hudScale_ ? *hudScale_ : positiveQuery("hudScaleRatio");
}
bool DisplayMetrics::levelMapping() const {
  return levelMapping_ ? *levelMapping_ : device().flag("levelMapping", false);
}

void DisplayMetrics::setRootScaleRatio(double s) {
  // A refused value leaves the earlier one, or the device's answer, in force.
  if (acceptPositive("the root scale ratio", s)) rootScale_ = s;
}
void DisplayMetrics::setWorldUnit(double w) {
  if (acceptPositive("the world unit", w)) worldUnit_ = w;
}
void DisplayMetrics::setHudScaleRatio(double s) {
  if (acceptPositive("the HUD scale ratio", s)) hudScale_ = s;
}

void DisplayMetrics::reset() {
  rootScale_.reset();
  worldUnit_.reset();
  hudScale_.reset();
  levelMapping_.reset();
}

}  // namespace quop
