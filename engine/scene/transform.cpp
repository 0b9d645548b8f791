/*
 * Stores a node's placement and turns it into a matrix. Setters store first, then notify, then
 * report to the field observer, so whoever reacts already reads the new value.
 */
#include "engine/scene/transform.h"

#include "engine/scene/field_values.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {

// One object shared by all transforms: a behaviour set here sees the writes of each of them.
ObservedType& Transform::observedType() {
  static ObservedType type{"Transform", {}};
  return type;
}

void Transform::notifyPlacement() {
  // Everything below the node moved with it.
  if (Node* n = node())
    n->notifyTransformChangedInTree();
  else if (gameObject())
    gameObject()->notifyTransformChanged();
}

void Transform::changed(const char* field, Vec2 v) {
  notifyPlacement();
  auto& t = observedType();
  // Tested here so that the point record is built only while someone observes.
  if (t.behaviour) t.written(*this, field, pointValue(v));
}

Value Transform::field(std::string_view name) const {
  if (name == "position") return pointValue(pos_);
  if (name == "scale") return pointValue(scale_);
  if (name == "anchor") return pointValue(anchor_);
  if (name == "rotation") return Value(rotation_);
  if (name == "zOrder") return Value(zOrder_);
  return {};
}

void Transform::setPosition(Vec2 p) {
  pos_ = p;
  changed("position", p);
}
void Transform::setRotation(double r) {
  rotation_ = r;
  notifyPlacement();
  observedType().written(*this, "rotation", Value(r));
}
void Transform::setScale(Vec2 s) {
  scale_ = s;
  changed("scale", s);
}
void Transform::setAnchor(Vec2 a) {
  anchor_ = a;
  changed("anchor", a);
}
// No placement notice, since the matrix does not depend on z.
void Transform::setZOrder(int z) {
  zOrder_ = z;
  observedType().written(*this, "zOrder", Value(z));
}

// The rightmost factor acts first, so the anchor is in scaled units. With anchor (10, 0), scale 2
// and a half turn, point (5, 0) scales to (10, 0) and stays there, while (0, 0) lands on (20, 0).
Affine Transform::localMatrix() const {
  Affine m = Affine::translate(pos_.x, pos_.y);
  if (rotation_ != 0) {
    m = m * Affine::translate(anchor_.x, anchor_.y) * Affine::rotate(rotation_) *
        Affine::translate(-anchor_.x, -anchor_.y);
  }
  if (scale_.x != 1 || scale_.y != 1) m = m * Affine::scale(scale_.x, scale_.y);
  return m;
}

}  // namespace quop
