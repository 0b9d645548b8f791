// The red apple's numbers: animation ids, speeds, body size and the sound tags it plays.
#pragma once

#include <string_view>

#include "actor/player/player_constants.h"

namespace quop::actor::enemy::redapple {

// The red apple's package: its hooks and component functions live under this name.
inline constexpr std::string_view PACKAGE = "actor.enemy.redapple";

// --- Animation ids, the keys of its animation table (getAnimFilename): the slots the hero
// also has keep his numbers; 31 is its own.
using player::ANIM_BEGINHOLDSWITCH;
using player::ANIM_BEGINPUSH;
using player::ANIM_CLIMB;
using player::ANIM_CRAWL;
using player::ANIM_DEAD_POP;
using player::ANIM_DEAD_SMASH;
using player::ANIM_DEAD_SPIKE;
using player::ANIM_FALL;
using player::ANIM_HOLDSWITCH;
using player::ANIM_JUMP;
using player::ANIM_PUSH;
using player::ANIM_RUN;
using player::ANIM_TOGGLESWITCH1;
using player::ANIM_TOGGLESWITCH2;
using player::ANIM_WALK;
inline constexpr int ANIM_ATTACK = 31;
inline constexpr int ANIMATION_COUNT = 31;

// --- Speeds in world units per second, sizes in world units (y grows downwards).
inline constexpr double WALK_SPEED = 80;
inline constexpr double RUN_SPEED = 275;
inline constexpr double CLIMB_SPEED = 100;
inline constexpr double JUMP_SPEED = 670;
// The body box; its width is also the offset that lines it up with a hold switch when it
// faces left.
inline constexpr double REDAPPLE_WIDTH = 44;
inline constexpr double REDAPPLE_HEIGHT = 66;
// The box's centre lies this far ahead of, and below, the node's origin.
inline constexpr double REDAPPLE_COLLISION_OFFSET_X = 13;
inline constexpr double REDAPPLE_COLLISION_OFFSET_Y = 11;

// --- Defaults of the patrol knobs.
inline constexpr double COLLISION_SIGHT = 50;
inline constexpr double PATROL_SIGHT = 300;

}  // namespace quop::actor::enemy::redapple
