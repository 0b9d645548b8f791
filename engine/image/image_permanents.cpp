/*
 * Keeps the two-way table between permanent objects and their ids. Both registerNext() and
 * withAdditional() go through declare(), so its kind check covers them too.
 */
#include "engine/image/image_permanents.h"

#include "engine/base/log.h"

namespace quop {

void Permanents::declare(const Value& object, int64_t id) {
  switch (object.kind()) {
    case Value::Kind::Function:
    case Value::Kind::Table:
    case Value::Kind::Instance:
    case Value::Kind::Object:
      break;
    default:
      throw ProgrammingError(
          concat("Only functions, records, instances and engine objects can "
                 "be permanents, not ",
                 Value::kindName(object.kind()), " (id ", id, ")"));
  }
  // Older pairs stay: an object declared as 5 and then 9 is written as 9, but both ids still find
  // it.
  ids_[object] = id;
  objects_[id] = object;
}

int64_t Permanents::registerNext(const Value& object) {
  int64_t id = next_;
  // Declared before the counter moves, so a rejected value uses up no id.
  declare(object, id);
  ++next_;
  return id;
}

Permanents Permanents::withAdditional(std::span<const Value> additional) const {
  Permanents copy = *this;
  int64_t id = next_;
  // With next_ at 1003, two values get 1003 and 1004; their order decides the ids.
  for (const Value& v : additional) copy.declare(v, id++);
  copy.next_ = next_;
  return copy;
}

std::optional<int64_t> Permanents::idOf(const Value& object) const {
  auto it = ids_.find(object);
  if (it == ids_.end()) return std::nullopt;
  return it->second;
}

const Value* Permanents::find(int64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

}  // namespace quop
