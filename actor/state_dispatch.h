// Per-state methods of the actor classes: an operation hands its work to
// "<operation>_<state>" of the most derived class that defines it, and a missing method does
// nothing. Each class registers its methods once in a table keyed by its class record; a
// lookup walks from the object's class up through its bases.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/scene/value.h"

namespace quop::actor {

// One table per argument list of the per-state methods.
template <class... Args>
class StateMethodTable {
 public:
  using Method = std::function<Value(Instance&, Args...)>;

  void add(const ClassInfo& cls, std::string name, Method m) {
    methods_[&cls][std::move(name)] = std::move(m);
  }
  // The method of `cls` or of its nearest base that has one; null when none has.
  const Method* find(const ClassInfo& cls, std::string_view name) const {
    for (const ClassInfo* c = &cls; c; c = c->base) {
      auto table = methods_.find(c);
      if (table == methods_.end()) continue;
      auto it = table->second.find(name);
      if (it != table->second.end()) return &it->second;
    }
    return nullptr;
  }

 private:
  std::unordered_map<const ClassInfo*, std::map<std::string, Method, std::less<>>> methods_;
};

template <class... Args>
StateMethodTable<Args...>& stateMethods() {
  static StateMethodTable<Args...> table;
  return table;
}

// Registers member `m` of C as its per-state method `name` ("updatePawn_walk") for class
// record `cls` (C's own). Registering a name again replaces it.
template <class C, class R, class... Args>
void addStateMethod(const ClassInfo& cls, std::string name, R (C::*m)(Args...)) {
  stateMethods<Args...>().add(cls, std::move(name), [m](Instance& self, Args... args) -> Value {
    // Only instances of C or of its subclasses reach C's table.
    C& object = static_cast<C&>(self);
    if constexpr (std::is_void_v<R>) {
      (object.*m)(std::forward<Args>(args)...);
      return {};
    } else {
      return Value((object.*m)(std::forward<Args>(args)...));
    }
  });
}

// Runs "<operation>_<state>" of the object's class chain with the arguments and returns its
// result; nothing when no class of the chain defines it. The argument types must be named
// as the methods declare them: callStateMethod<Fixture&, double>(...).
template <class... Args>
Value callStateMethod(Instance& object, std::string_view operation, const Value& state,
                      std::type_identity_t<Args>... args) {
  std::string name;
  name.reserve(operation.size() + 1 + state.asText().size());
  name.append(operation).append("_").append(state.asText());
  if (const auto* m = stateMethods<Args...>().find(object.classInfo(), name))
    return (*m)(object, std::forward<Args>(args)...);
  return {};
}

}  // namespace quop::actor
