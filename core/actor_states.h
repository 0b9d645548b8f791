// The actor states, one vocabulary for the whole game: the state machines hold a state's
// name (stored levels and logs carry it), the actor interface and the level objects pass its
// code, and C++ names it ActorState. stateName and stateCode are the only text and number
// forms. The older numbered action states of the legacy actor code are another set of their
// own and live in namespace legacy.
#pragma once

#include <optional>
#include <string_view>

namespace quop {

// The states, by code, in the order of their names. 4 names no state.
enum class ActorState : int {
  INVALID = 0,
  WALK = 1,
  AIR = 2,
  PASSIVEAIR = 3,
  RUN = 5,
  STAND = 6,
  DEAD = 7,
  CLIMBUP = 8,
  CLIMBDOWN = 9,
  HOLDWALK = 10,
  BOUNCEAWAY = 11,
  CRAWL = 12,
  CRAWLPAUSED = 13,
  DANGLE = 14,
  FINISHED = 15,
  HANG = 16,
  HOLDSWITCH = 17,
  WAITKICKASS = 18,
  SWITCH = 19,
  ATTACK = 20,
  GOTKEY = 21,
  GOTCHEST = 22,
  STOP = 23,
};
inline constexpr int ACTOR_STATE_CODE_COUNT = 24;

// The state's name ("walk", "invalid" for INVALID); empty for a value that names no state.
std::string_view stateName(ActorState state);
// The state's code, as the actor interface passes it.
constexpr int stateCode(ActorState state) { return static_cast<int>(state); }
// The state of a name; INVALID for a name that is none of them.
ActorState stateFromName(std::string_view name);
// The state of a code; nothing for 4 and for codes outside 0 to 23.
std::optional<ActorState> stateFromCode(int code);

namespace legacy {

// Action states of the legacy pawn; the number also indexes its animation set.
enum ActionState : int {
  INVALID = 0,
  WALKING = 1,
  JUMP = 2,
  FALLING = 3,
  SMASHDIE = 4,
  SPIKEDIE = 5,
  RUNNING = 6,
  STANDING = 7,
  ATTACKFRONTDIE = 8,
  ATTACKBACKDIE = 9,
  CLIMBUP = 10,
  CLIMBDOWN = 11,
  ATTACK = 12,
  PICKUP = 13,
  HOLDWALKING = 14,
  THROW = 15,
  BOUNCEAWAY = 16,
  CRAWL = 17,
  CRAWLHOLD = 18,
  DANGLING = 19,
  FINISH = 20,
  IDLE_1 = 21,  // an animation index, never an action state
  IDLE_2 = 22,  // an animation index, never an action state
  JUMPFALLING = 23,
  REJUMP = 24,
  TRAMPLE = 25,
  BUMPERJUMP = 26,
};
inline constexpr int ACTION_STATE_COUNT = 27;

}  // namespace legacy

// The legacy names that no other name of the game clashes with are shared names too: live
// level objects use them unqualified.
using legacy::ATTACKBACKDIE;
using legacy::ATTACKFRONTDIE;
using legacy::BUMPERJUMP;
using legacy::CRAWLHOLD;
using legacy::DANGLING;
using legacy::FALLING;
using legacy::FINISH;
using legacy::HOLDWALKING;
using legacy::IDLE_1;
using legacy::IDLE_2;
using legacy::JUMP;
using legacy::JUMPFALLING;
using legacy::PICKUP;
using legacy::REJUMP;
using legacy::RUNNING;
using legacy::SMASHDIE;
using legacy::SPIKEDIE;
using legacy::STANDING;
using legacy::THROW;
using legacy::TRAMPLE;
using legacy::WALKING;

}  // namespace quop
