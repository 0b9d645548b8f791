// Reading stored values defensively: images are outside input, so every number a rebuild or
// apply function reads is checked (kind, finite, range) and falls back when it is not fit.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/image/image_rebuild.h"
#include "engine/scene/value.h"

namespace quop {

class GameObject;

// A finite number, else the fallback.
double numberOr(const Value& v, double fallback);
// A whole number within [lo, hi], else the fallback.
int64_t wholeOr(const Value& v, int64_t fallback, int64_t lo, int64_t hi);
int intOr(const Value& v, int fallback);
bool boolOr(const Value& v, bool fallback);
// A record {x, y}; missing or unfit parts from the fallback.
Vec2 pointOr(const Value& v, Vec2 fallback = {});
TablePtr pointRecord(Vec2 p);

// The version a rebuild call was written with (its first argument); 0 when unfit, which
// reads no gated argument.
double rebuildVersion(CallArgs args);
// The game object a rebuild call adds its component to: one that this load rebuilt. Makes
// the load fail when there is none.
GameObject* rebuildTarget(RebuildContext& ctx, CallArgs args, std::string_view function);

}  // namespace quop
