// A one-value slot that does not keep its value alive (the holder of a typed parameter):
// records and instances are held through weak pointers, engine objects through their
// checked handles. It can be made owning for as long as an image is written.
#pragma once

#include <memory>

#include "engine/scene/value.h"

namespace quop {

class WeakValue {
 public:
  WeakValue() = default;
  explicit WeakValue(Value v) { set(std::move(v)); }

  // Stores v; nothing empties the slot.
  void set(Value v);
  // The value, or nothing once a record or instance has no other owner or an engine
  // object was destroyed. Numbers, booleans, texts and functions never vanish.
  Value get() const;
  bool empty() const { return get().isNil(); }

  // While owning, a record or instance in the slot is kept alive by the slot.
  bool owning() const { return owning_; }
  void setOwning(bool on);

 private:
  Value plain_;  // every kind but records and instances; those too while owning
  std::weak_ptr<Table> table_;
  std::weak_ptr<Instance> instance_;
  bool owning_ = false;
};

}  // namespace quop
