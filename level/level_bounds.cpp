/*
 * Finds one upright box around a level's pictures and physics fixtures by walking the node tree
 * with an accumulated matrix and feeding corner points into a growing extent. The level node's own
 * matrix is not applied, so the result is in that node's space. A disabled node takes its whole
 * subtree out.
 */
#include "level/level_bounds.h"

#include <algorithm>
#include <optional>

#include "engine/gfx/display_metrics.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {
namespace {

struct Extent {
  // Empty until the first point; starting from a zero box would pull the origin into the result.
  std::optional<Box> box;
  void add(Vec2 p) {
    if (!box) {
      box = Box{p.x, p.y, p.x, p.y};
      return;
    }
    box->x1 = std::min(box->x1, p.x);
    box->y1 = std::min(box->y1, p.y);
    box->x2 = std::max(box->x2, p.x);
    box->y2 = std::max(box->y2, p.y);
  }
  // All four corners are needed because m may rotate, and then two opposite ones no longer span
  // the box.
  void addBox(const Affine& m, double x1, double y1, double x2, double y2) {
    for (Vec2 p : {Vec2{x1, y1}, Vec2{x2, y1}, Vec2{x1, y2}, Vec2{x2, y2}}) add(m.apply(p));
  }
};

void addFixture(Extent& e, const Affine& m, const Fixture& f) {
  Vec2 c = f.centre();
  switch (f.shapeType()) {
    case ShapeType::Box: {
      // A turned box fits in the circle through its corners: rough, as wanted here.
      double hw = f.halfWidth(), hh = f.halfHeight();
      // Half sizes 3 and 4 give a reach of 5, hence a 10 x 10 box at every angle but 0.
      double reach = f.angle() == 0 ? 0 : std::hypot(hw, hh);
      if (reach > 0)
        e.addBox(m, c.x - reach, c.y - reach, c.x + reach, c.y + reach);
      else
        e.addBox(m, c.x - hw, c.y - hh, c.x + hw, c.y + hh);
      break;
    }
    case ShapeType::Circle:
      e.addBox(m, c.x - f.radius(), c.y - f.radius(), c.x + f.radius(), c.y + f.radius());
      break;
    case ShapeType::Edge:
      e.add(m.apply(c + f.edgeA()));
      e.add(m.apply(c + f.edgeB()));
      break;
    case ShapeType::None:
      break;
  }
}

void walk(Extent& e, Node& n, const Affine& m, double pixelScale) {
  if (!n.enabled()) return;
  if (GameObject* go = n.gameObject()) {
    if (auto* sprite = go->get<Sprite>(); sprite && sprite->hasPicture()) {
      Box b = sprite->bounds(pixelScale);
      e.addBox(m, b.x1, b.y1, b.x2, b.y2);
    }
    for (const auto& c : go->components())
      if (c->type() == GC_FIXTURE_TYPE) addFixture(e, m, static_cast<const Fixture&>(*c));
  }
  for (const auto& child : n.children()) walk(e, *child, m * child->localMatrix(), pixelScale);
}

}  // namespace

Box levelBoundingBox(Node& level) {
  Extent e;
  walk(e, level, Affine{}, 1.0 / displayMetrics().worldUnit());
  // A level with nothing to measure yields a default Box.
  return e.box.value_or(Box{});
}

}  // namespace quop
