// The actor package: the state names every actor's machine runs on, their numeric codes for
// the rest of the game, and the package functions found by name along nested packages.
//
// Inside namespace actor a state constant such as WALK is the state's name ("walk"); outside
// it the same name is the numeric code of core/actor_states.h, which level objects use.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "core/fsm.h"
#include "engine/scene/value.h"

namespace quop {
class UserComponent;
}

namespace quop::actor {

// --- State names, in the order of their codes (4 names no state).
inline constexpr std::string_view INVALID = "invalid";
inline constexpr std::string_view WALK = "walk";
inline constexpr std::string_view AIR = "air";
inline constexpr std::string_view PASSIVEAIR = "passiveair";
inline constexpr std::string_view DEAD = "dead";
inline constexpr std::string_view RUN = "run";
inline constexpr std::string_view STAND = "stand";
inline constexpr std::string_view CLIMBUP = "climbup";
inline constexpr std::string_view CLIMBDOWN = "climbdown";
inline constexpr std::string_view HOLDWALK = "holdwalk";
inline constexpr std::string_view BOUNCEAWAY = "bounceaway";
inline constexpr std::string_view CRAWL = "crawl";
inline constexpr std::string_view CRAWLPAUSED = "crawlpaused";
inline constexpr std::string_view DANGLE = "dangle";
inline constexpr std::string_view FINISHED = "finished";
inline constexpr std::string_view HANG = "hang";
inline constexpr std::string_view HOLDSWITCH = "holdswitch";
inline constexpr std::string_view WAITKICKASS = "waitkickass";
inline constexpr std::string_view SWITCH = "switch";
inline constexpr std::string_view ATTACK = "attack";
inline constexpr std::string_view GOTKEY = "gotkey";
inline constexpr std::string_view GOTCHEST = "gotchest";
inline constexpr std::string_view STOP = "stop";

// The state as a value, the form the state machine holds.
inline Value state(std::string_view name) { return Value(name); }
// True when the machine's state value is that name.
inline bool isState(const Value& s, std::string_view name) {
  return s.isText() && s.asText() == name;
}

// The code of a state name; 0 (INVALID) for a name that is none of them.
int stateCode(std::string_view name);
// The name of a code; nothing for 4 and for codes outside 0 to 23.
std::optional<std::string_view> stateName(int code);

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
  std::string_view from, to;
  std::vector<std::string_view> begin, end;
};
// The rows as the state machine takes them, each hook list resolved in the package as above.
std::vector<FsmRow> resolveStateTable(std::string_view package, const std::vector<StateRow>& rows);
// Runs "<function>_<state>" of the package (found as above) with the arguments; logs the
// composed name first. Nothing runs, and nothing is returned, when no package defines it.
Value callStateFunction(std::string_view package, std::string_view function, const Value& state,
                        std::initializer_list<Value> args);

// Registers the package's classes (Pawn, Controller) under their fixed ids and its
// functions: "pawnAnimationEnd" and the hook through which a load re-binds an actor's pawn
// and controller; connects the actors' save-record port. Calling it again changes nothing
// but the port's slots, which it connects again.
void setupActor();

}  // namespace quop::actor
