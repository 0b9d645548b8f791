// Per-state methods of the actor classes: an operation hands its work to
// "<operation>_<state>" of the most derived class that defines it, and a missing method does
// nothing. Each class registers its methods once in a table keyed by its class record, the
// operation and the state; a lookup walks from the object's class up through its bases.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "actor/actor_package.h"
#include "engine/scene/value.h"

namespace quop::actor {

// One table per argument list of the per-state methods.
template <class... Args>
class StateMethodTable {
 public:
  using Method = std::function<Value(Instance&, Args...)>;

  // Registering a method again replaces it. A state that names none is ignored.
  void add(const ClassInfo& cls, std::string_view operation, ActorState s, Method m) {
    int code = stateCode(s);
    if (code < 0 || code >= ACTOR_STATE_CODE_COUNT) return;
    auto& byOperation = methods_[&cls];
    auto it = byOperation.find(operation);
    if (it == byOperation.end()) it = byOperation.emplace(std::string(operation), ByState{}).first;
    it->second[static_cast<size_t>(code)] = std::move(m);
  }
  // The method of `cls` or of its nearest base that has one; null when none has.
  const Method* find(const ClassInfo& cls, std::string_view operation, ActorState s) const {
    int code = stateCode(s);
    if (code < 0 || code >= ACTOR_STATE_CODE_COUNT) return nullptr;
    for (const ClassInfo* c = &cls; c; c = c->base) {
      auto table = methods_.find(c);
      if (table == methods_.end()) continue;
      auto it = table->second.find(operation);
      if (it == table->second.end()) continue;
      const Method& m = it->second[static_cast<size_t>(code)];
      if (m) return &m;
    }
    return nullptr;
  }

 private:
  using ByState = std::array<Method, ACTOR_STATE_CODE_COUNT>;
  std::unordered_map<const ClassInfo*, std::map<std::string, ByState, std::less<>>> methods_;
};

template <class... Args>
StateMethodTable<Args...>& stateMethods() {
  static StateMethodTable<Args...> table;
  return table;
}

// Registers member `m` of C as its method for `operation` in state `s` (updatePawn in WALK:
// updatePawn_walk) for class record `cls` (C's own). Registering it again replaces it.
template <class C, class R, class... Args>
void addStateMethod(const ClassInfo& cls, std::string_view operation, ActorState s,
                    R (C::*m)(Args...)) {
  stateMethods<Args...>().add(cls, operation, s, [m](Instance& self, Args... args) -> Value {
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

// Runs the method for `operation` in the state the machine's value `state` names, of the
// object's class chain, with the arguments and returns its result; nothing when no class of
// the chain defines it. The argument types must be named as the methods declare them:
// callStateMethod<Fixture&, double>(...).
template <class... Args>
Value callStateMethod(Instance& object, std::string_view operation, const Value& state,
                      std::type_identity_t<Args>... args) {
  ActorState s = stateOf(state);
  if (s == INVALID && !isState(state, INVALID)) return {};  // a value that names no state
  if (const auto* m = stateMethods<Args...>().find(object.classInfo(), operation, s))
    return (*m)(object, std::forward<Args>(args)...);
  return {};
}

}  // namespace quop::actor
