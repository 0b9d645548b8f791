/*
 * Holds an object's placement and turns it into a matrix. Each setter stores its value first and
 * then announces it, so a listener that reads back sees the new state. Position, scale, anchor and
 * rotation also notify the game object; the z order does not, as it has no part in localMatrix.
 */
#include "engine/transform.h"

#include "engine/game_object.h"

namespace quop {

namespace {
Value pointRecord(Vec2 v) {
  auto rec = Table::make();
  rec->set("x", v.x);
  rec->set("y", v.y);
  return Value(rec);
}

// An object that is not a Transform, or an unknown field name, gives an empty Value.
Value readField(const EngineObject& object, std::string_view field) {
  const auto* t = dynamic_cast<const Transform*>(&object);
  if (!t) return {};
  if (field == "position") return pointRecord(t->position());
  if (field == "scale") return pointRecord(t->scale());
  if (field == "anchor") return pointRecord(t->anchor());
  if (field == "rotation") return Value(t->rotation());
  if (field == "zOrder") return Value(t->zOrder());
  return {};
}
}  // namespace

ObservedType& Transform::observedType() {
  static ObservedType type{"Transform", {}, readField};
  return type;
}

void Transform::changed(const char* field, Vec2 v) {
  if (gameObject()) gameObject()->notifyTransformChanged();
  auto& t = observedType();
  // The test spares building a table for the record when no behaviour is set.
  if (t.behaviour) t.written(*this, field, pointRecord(v));
}

void Transform::setPosition(Vec2 p) {
  pos_ = p;
  changed("position", p);
}
void Transform::setRotation(double r) {
  rotation_ = r;
  if (gameObject()) gameObject()->notifyTransformChanged();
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
void Transform::setZOrder(int z) {
  zOrder_ = z;
  observedType().written(*this, "zOrder", Value(z));
}

Affine Transform::localMatrix() const {
  Affine m = Affine::translate(pos_.x, pos_.y);
  if (rotation_ != 0) {
    // The rightmost factor acts first: scale, then the turn about the anchor, then the move to the
    // position. The anchor is thus in already scaled units: at scale 2 an anchor of (10, 0) holds
    // the local point (5, 0) still.
    m = m * Affine::translate(anchor_.x, anchor_.y) * Affine::rotate(rotation_) *
        Affine::translate(-anchor_.x, -anchor_.y);
  }
  if (scale_.x != 1 || scale_.y != 1) m = m * Affine::scale(scale_.x, scale_.y);
  return m;
}

}  // namespace quop
