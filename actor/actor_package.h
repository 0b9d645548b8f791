// The actor package: the states every actor's machine runs on, as values and as the
// per-state methods' keys, and the package functions found by name along nested packages.
//
// Inside namespace actor the states are named unqualified (WALK is ActorState::WALK of
// core/actor_states.h); the machines hold their names.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/actor_states.h"
#include "core/fsm.h"
#include "engine/scene/value.h"

namespace quop {
class UserComponent;
}

namespace quop::actor {

using enum ActorState;

// The state as a value, the form the state machine holds (its name).
inline Value state(ActorState s) { return Value(stateName(s)); }
// The state a machine's value names; INVALID for anything that names none.
inline ActorState stateOf(const Value& v) {
  return v.isText() ? stateFromName(v.textOr({})) : ActorState::INVALID;
}
// True when the machine's state value is that state.
inline bool isState(const Value& v, ActorState s) {
  return v.isText() && v.textOr({}) == stateName(s);
}

// --- Package functions. A package is a dotted name ("actor.player"); its function `name`
// lives in the function registry as "<package>.<name>".
inline constexpr std::string_view PACKAGE = "actor";

const Function* definePackageFunction(std::string_view package, std::string_view name, NativeFn fn);
// A package function taking the component it is bound to: (component) -> nothing.
const Function* defineComponentFunction(std::string_view package, std::string_view name,
                                        void (*fn)(UserComponent&));
// `name` of the package, else of each enclosing package in turn, else the shared name; null
// when none defines it.
const Function* findPackageFunction(std::string_view package, std::string_view name);
// The hooks a state-table row names, in order, found as above, up to the first name that no
// package defines: that one and every later one are left out.
FsmHookList resolveHooks(std::string_view package, const std::vector<std::string_view>& names);
// One row of an actor kind's state table, by the names of its hooks in the kind's package.
struct StateRow {
  ActorState from, to;
  std::vector<std::string_view> begin, end;
};
// The rows as the state machine takes them, each hook list resolved in the package as above.
std::vector<FsmRow> resolveStateTable(std::string_view package, const std::vector<StateRow>& rows);
// Declares the package's functions `names` (found as above) as permanents under
// type x USERTYPE_ID_INTERVAL + firstN + their place in the list, so that saved actors name
// them by these ids. A name that no package defines gets nothing.
void declarePackagePermanents(std::string_view package, int type, int firstN,
                              std::span<const std::string_view> names);
// Registers the package's classes (Pawn, Controller) under their fixed ids and its
// functions: "pawnAnimationEnd" and the hook through which a load re-binds an actor's pawn
// and controller; connects the actors' save-record port. Calling it again changes nothing
// but the port's slots, which it connects again.
void setupActor();

}  // namespace quop::actor
