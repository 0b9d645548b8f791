// Field-write observation: every observable engine type has one shared write behaviour
// that can be replaced while some of its objects are observed, and put back afterwards.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/value.h"

namespace quop {

class EngineObject;

// Called after a field of an object of the type was stored.
using WriteBehaviour =
    std::function<void(EngineObject& object, std::string_view field, const Value& v)>;

struct ObservedType {
  const char* name;
  WriteBehaviour behaviour;  // empty: a plain store, nothing reported
  void written(EngineObject& object, std::string_view field, const Value& v) const {
    if (behaviour) behaviour(object, field, v);
  }
  // As written, for a value that costs something to make (a record): it is made only while
  // the type is observed, since most writes (a sprite's colour every step) have no observer.
  template <class MakeValue>
  void writtenAs(EngineObject& object, std::string_view field, MakeValue&& make) const {
    if (behaviour) behaviour(object, field, make());
  }
};

}  // namespace quop
