// Record forms of small engine values, as field reads and write reports hand them out:
// a point is {x, y}, a colour {r, g, b, a}.
#pragma once

#include "engine/base/geometry.h"
#include "engine/gfx/render.h"
#include "engine/scene/value.h"

namespace quop {

inline Value pointValue(Vec2 p) {
  auto t = Table::make();
  t->set("x", p.x);
  t->set("y", p.y);
  return Value(t);
}

inline Value colorValue(Color c) {
  auto t = Table::make();
  t->set("r", c.r);
  t->set("g", c.g);
  t->set("b", c.b);
  t->set("a", c.a);
  return Value(t);
}

}  // namespace quop
