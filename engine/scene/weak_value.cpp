/*
 * Keeps one value while leaving tables and instances to their other owners: set() files them under
 * weak pointers, get() locks those again, and setOwning() adds or drops a strong copy in plain_.
 */
#include "engine/scene/weak_value.h"

namespace quop {

void WeakValue::set(Value v) {
  table_.reset();
  instance_.reset();
  plain_ = Value();
  if (v.isTable()) {
    table_ = v.asTable();
    if (owning_) plain_ = std::move(v);
  } else if (v.isInstance()) {
    instance_ = v.asInstance();
    if (owning_) plain_ = std::move(v);
  } else {
    plain_ = std::move(v);
  }
}

Value WeakValue::get() const {
  // A handle to a destroyed object still has kind Object, so isNil() alone would let it through.
  if (plain_.isObject()) return plain_.asObject() ? plain_ : Value();
  if (!plain_.isNil()) return plain_;
  if (auto t = table_.lock()) return Value(std::move(t));
  if (auto i = instance_.lock()) return Value(std::move(i));
  return Value();
}

void WeakValue::setOwning(bool on) {
  if (on == owning_) return;
  owning_ = on;
  if (on) {
    if (auto t = table_.lock())
      plain_ = Value(std::move(t));
    else if (auto i = instance_.lock())
      plain_ = Value(std::move(i));
  } else if (plain_.isTable() || plain_.isInstance()) {
    // The weak pointer stays set, so get() still finds the value while something else owns it.
    plain_ = Value();
  }
}

}  // namespace quop
