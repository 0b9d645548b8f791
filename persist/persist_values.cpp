/*
 * Turns loosely typed stored values into plain numbers, flags and points, handing back the
 * caller's fallback when one does not fit. The integer readers share wholeOr's checks, and points
 * are read through numberOr. A missing rebuild target has no fallback: it fails the load and gives
 * null, which the caller has to test.
 */
#include "persist/persist_values.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "persist/component_fields.h"

namespace quop {

double numberOr(const Value& v, double fallback) {
  if (!v.isNumber()) return fallback;
  double d = v.asNumber();
  return std::isfinite(d) ? d : fallback;
}

int64_t wholeOr(const Value& v, int64_t fallback, int64_t lo, int64_t hi) {
  if (!v.isNumber()) return fallback;
  double d = v.asNumber();
  // A fraction is refused, not rounded: 2.5 gives the fallback, 2.0 gives 2.
  if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
      d > static_cast<double>(hi))
    return fallback;
  return static_cast<int64_t>(d);
}

int intOr(const Value& v, int fallback) {
  return static_cast<int>(wholeOr(v, fallback, INT32_MIN, INT32_MAX));
}

bool boolOr(const Value& v, bool fallback) { return v.isBool() ? v.asBool() : fallback; }

Vec2 pointOr(const Value& v, Vec2 fallback) {
  const TablePtr& t = v.asTable();
  if (!t) return fallback;
  // Each coordinate falls back alone: {x: 3} with fallback (1, 2) gives (3, 2).
  return {numberOr(point_fields::X.raw(*t), fallback.x),
          numberOr(point_fields::Y.raw(*t), fallback.y)};
}

TablePtr pointRecord(Vec2 p) {
  auto t = Table::make();
  point_fields::X.set(*t, p.x);
  point_fields::Y.set(*t, p.y);
  return t;
}

double rebuildVersion(CallArgs args) { return numberOr(arg(args, 0), 0); }

GameObject* rebuildTarget(RebuildContext& ctx, CallArgs args, std::string_view function) {
  auto* go = ctx.built<GameObject>(arg(args, 1));
  if (!go) ctx.fail(concat(function, " has no game object of this load to add to"));
  return go;
}

}  // namespace quop
