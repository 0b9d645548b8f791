// Field-write observation: every observable engine type has one shared write behaviour
// that can be replaced while some of its objects are observed, and put back afterwards.
#pragma once

#include <functional>
#include <string_view>

#include "engine/value.h"

namespace quop {

class EngineObject;

// Called after a field of an object of the type was stored.
using WriteBehaviour = std::function<void(EngineObject& object, std::string_view field, const Value& v)>;
// The current value of a field, as writes report it; nothing for a field the type lacks.
using FieldReader = std::function<Value(const EngineObject& object, std::string_view field)>;

struct ObservedType {
  const char* name;
  WriteBehaviour behaviour;  // empty: a plain store, nothing reported
  FieldReader read;          // empty: no field can be read
  void written(EngineObject& object, std::string_view field, const Value& v) const {
    if (behaviour) behaviour(object, field, v);
  }
};

}  // namespace quop
