// The table of permanents: objects that images name by id instead of storing them
// (functions, packages, the runtime's own records). Two maps kept in step, object to id
// for writing and id to object for reading, and the counter of sequential ids.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "engine/scene/value.h"

namespace quop {

class Permanents {
 public:
  static constexpr int64_t FIRST_SEQUENTIAL_ID = 1001;

  // Enters the pair in both maps. Declaring an object again changes its id for writing;
  // declaring an id again changes its object for reading. Only functions, records,
  // instances and engine objects can be permanents (anything else is a programming error).
  void declare(const Value& object, int64_t id);
  // Declares the object under the next sequential id and moves the counter on.
  int64_t registerNext(const Value& object);
  int64_t nextSequentialId() const { return next_; }

  // A copy for one save or load: `additional`, in order, under the next sequential ids.
  // The counter of this table does not move.
  Permanents withAdditional(std::span<const Value> additional) const;

  std::optional<int64_t> idOf(const Value& object) const;
  // The object of an id, or null.
  const Value* find(int64_t id) const;
  bool empty() const { return objects_.empty() && ids_.empty(); }

 private:
  std::unordered_map<Value, int64_t, ValueHash> ids_;
  std::unordered_map<int64_t, Value> objects_;
  int64_t next_ = FIRST_SEQUENTIAL_ID;
};

}  // namespace quop
