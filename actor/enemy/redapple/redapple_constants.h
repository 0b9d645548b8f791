// The red apple's numbers: animation ids, speeds, body size and the sound tags it plays.
#pragma once

#include <string_view>

namespace quop::actor::enemy::redapple {

// The red apple's package: its hooks and component functions live under this name.
inline constexpr std::string_view PACKAGE = "actor.enemy.redapple";

// --- Animation ids, the keys of its animation table (getAnimFilename); the slots the hero
// also has keep his numbers.
inline constexpr int ANIM_FALL = 1;
inline constexpr int ANIM_WALK = 2;
inline constexpr int ANIM_JUMP = 3;
inline constexpr int ANIM_DEAD_SPIKE = 4;
inline constexpr int ANIM_DEAD_SMASH = 5;
inline constexpr int ANIM_RUN = 6;
inline constexpr int ANIM_CLIMB = 10;
inline constexpr int ANIM_CRAWL = 14;
inline constexpr int ANIM_TOGGLESWITCH1 = 20;
inline constexpr int ANIM_BEGINHOLDSWITCH = 23;
inline constexpr int ANIM_HOLDSWITCH = 24;
inline constexpr int ANIM_BEGINPUSH = 26;
inline constexpr int ANIM_PUSH = 27;
inline constexpr int ANIM_TOGGLESWITCH2 = 28;
inline constexpr int ANIM_DEAD_POP = 29;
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
