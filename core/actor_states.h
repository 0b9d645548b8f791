// Numeric actor state codes of the actor interface, and the older numbered action states
// that the legacy actor code uses. Six names exist in both sets, five of them with other
// values, so the older set lives in its own namespace.
#pragma once

namespace quop {

// State codes, in the order of the actors' state names. 4 names no state.
enum ActorStateCode : int {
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

// The legacy names that clash with no state code are shared names too: live level objects
// and actor code use them unqualified.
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
