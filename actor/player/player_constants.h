// The hero's numbers: animation ids, body and sensor sizes, speeds.
#pragma once

#include <string_view>

namespace quop::actor::player {

// The hero's package: his hooks, tap rules and component functions live under this name.
inline constexpr std::string_view PACKAGE = "actor.player";

// --- Animation ids, the keys of the costume's animation set (getAnimFilename).
inline constexpr int ANIM_FALL = 1;
inline constexpr int ANIM_WALK = 2;
inline constexpr int ANIM_JUMP = 3;
inline constexpr int ANIM_DEAD_SPIKE = 4;
inline constexpr int ANIM_DEAD_SMASH = 5;
inline constexpr int ANIM_RUN = 6;
inline constexpr int ANIM_STAND = 7;
inline constexpr int ANIM_STOP = 8;
inline constexpr int ANIM_CLIMB = 10;
inline constexpr int ANIM_PICKUP = 11;
inline constexpr int ANIM_HOLDWALK = 12;
inline constexpr int ANIM_THROW = 13;
inline constexpr int ANIM_CRAWL = 14;
inline constexpr int ANIM_HOLDCRAWL = 15;
inline constexpr int ANIM_DANGLE = 16;
inline constexpr int ANIM_RELAX_1 = 17;
inline constexpr int ANIM_RELAX_2 = 18;
inline constexpr int ANIM_DOUBLEJUMP = 19;
inline constexpr int ANIM_TOGGLESWITCH1 = 20;
inline constexpr int ANIM_HANG = 21;
inline constexpr int ANIM_HANGFLIP = 22;
inline constexpr int ANIM_BEGINHOLDSWITCH = 23;
inline constexpr int ANIM_HOLDSWITCH = 24;
inline constexpr int ANIM_WAITKICKASS = 25;
inline constexpr int ANIM_BEGINPUSH = 26;
inline constexpr int ANIM_PUSH = 27;
inline constexpr int ANIM_TOGGLESWITCH2 = 28;
inline constexpr int ANIM_DEAD_POP = 29;
inline constexpr int ANIM_WALK_SNEAKY = 30;
inline constexpr int ANIM_GOT_KEY = 31;
inline constexpr int ANIM_GOT_CHEST = 32;
inline constexpr int ANIM_GOAL = 33;
inline constexpr int ANIMATION_COUNT = 33;

// --- Body, in world units (y grows downwards).
inline constexpr double PLAYER_WIDTH = 50;
inline constexpr double PLAYER_HEIGHT = 70;
// The body box sits this far ahead of the node's origin, towards the facing side.
inline constexpr double PLAYER_COLLISION_OFFSET_X = 15;
inline constexpr double PLAYER_CRAWL_WIDTH = 75;
inline constexpr double PLAYER_CRAWL_HEIGHT = 30;
inline constexpr double CRAWL_OFFSET_X = 0;
inline constexpr double CRAWL_OFFSET_Y = 20;
inline constexpr double JUMPBOTTOMSENSOR_WIDTH = 50;
inline constexpr double JUMPBOTTOMSENSOR_HEIGHT = 25;
inline constexpr double JUMPBOTTOMSENSOR_OFFSET_Y = 47;
inline constexpr int PLAYER_Z_ORDER = 500;

// --- The controller's front and crawl-helper sensors.
inline constexpr double SENSOR_RADIUS = 100;
inline constexpr double SENSOR_OFFSET_X = 80;
inline constexpr double SENSOR_OFFSET_Y = 0;
inline constexpr double CRAWLHELPER_WIDTH = 34;
inline constexpr double CRAWLHELPER_HEIGHT = 40;
inline constexpr double CRAWLHELPER_OFFSET_X = 2;
inline constexpr double CRAWLHELPER_OFFSET_Y = -20;

// --- Speeds, in world units per second.
inline constexpr double JUMP_SPEED = 670;
// Upward speed left when the tap is released during a jump.
inline constexpr double JUMP_SPEED_REMAINDER = 10;
inline constexpr double WALK_SPEED = 275;
inline constexpr double CLIMB_SPEED = 100;
// A jump from under a rolling stone takes off this much faster.
inline constexpr double ROLLING_STONE_JUMP_FACTOR = 1.35;

}  // namespace quop::actor::player
