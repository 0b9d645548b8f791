/*
 * Converts between actor states, names and codes through one table whose index is the code,
 * checking the range before each lookup by code.
 */
#include "core/actor_states.h"

#include <array>

namespace quop {
namespace {

// Names by code; code 4 names no state.
constexpr std::array<std::string_view, ACTOR_STATE_CODE_COUNT> kNames = {
    "invalid",     "walk",        "air",     "passiveair", "",         "run",
    "stand",       "dead",        "climbup", "climbdown",  "holdwalk", "bounceaway",
    "crawl",       "crawlpaused", "dangle",  "finished",   "hang",     "holdswitch",
    "waitkickass", "switch",      "attack",  "gotkey",     "gotchest", "stop"};

}  // namespace

std::string_view stateName(ActorState state) {
  int code = stateCode(state);
  return code >= 0 && code < ACTOR_STATE_CODE_COUNT ? kNames[code] : std::string_view();
}

ActorState stateFromName(std::string_view name) {
  // Turned away before the search, since an empty name would match the unnamed slot 4 and yield a
  // value that no enumerator has.
  if (name.empty()) return ActorState::INVALID;
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<ActorState>(i);
  return ActorState::INVALID;
}

std::optional<ActorState> stateFromCode(int code) {
  // The range test must come first, as the name test indexes the array.
  if (code < 0 || code >= ACTOR_STATE_CODE_COUNT || kNames[code].empty()) return std::nullopt;
  return static_cast<ActorState>(code);
}

}  // namespace quop
