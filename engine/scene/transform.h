// The transform component: position, rotation (radians), scale, rotation anchor and
// z order of a node relative to its parent.
#pragma once

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/observe.h"

namespace quop {

class Transform : public Component {
 public:
  static constexpr int TYPE = GC_TRANSFORM_TYPE;
  Transform() : Component(TYPE) {}

  Vec2 position() const { return pos_; }
  double x() const { return pos_.x; }
  double y() const { return pos_.y; }
  double rotation() const { return rotation_; }
  Vec2 scale() const { return scale_; }
  Vec2 anchor() const { return anchor_; }
  int zOrder() const { return zOrder_; }

  // Setters notify the components of the node and of its whole subtree (a body follows
  // its node) and report the write to field observers.
  void setPosition(Vec2 p);
  void setPosition(double x, double y) { setPosition({x, y}); }
  void setRotation(double radians);
  void setScale(Vec2 s);
  void setScale(double s) { setScale({s, s}); }
  void setAnchor(Vec2 a);
  void setZOrder(int z);

  // Writes position and rotation without notifying (used by physics write-back).
  void syncFromPhysics(Vec2 p, double rotation) {
    pos_ = p;
    rotation_ = rotation;
  }

  // Parent-space matrix: translate(pos) . translate(anchor) . rotate . translate(-anchor) . scale.
  Affine localMatrix() const;

  // Reports writes of "position", "scale" and "anchor" (records {x, y}), "rotation" and
  // "zOrder" (numbers); field() reads them by the same names.
  static ObservedType& observedType();
  ObservedType* observedKind() const override { return &observedType(); }
  Value field(std::string_view name) const override;

 private:
  void changed(const char* field, Vec2 v);
  void notifyPlacement();
  Vec2 pos_{0, 0};
  double rotation_ = 0;
  Vec2 scale_{1, 1};
  Vec2 anchor_{0, 0};
  int zOrder_ = 0;
};

}  // namespace quop
