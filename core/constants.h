// The named constants every part of the game shares: folders, display classes, items,
// game and menu states, content counts, collision ids, and the one mutable global, gameState.
#pragma once

#include <array>
#include <string>

#include "engine/physics/physics_world.h"  // physicsToPixelScale, shared with the engine

namespace quop {

// --- Folders (each ends with "/").
inline constexpr const char* SOUND_FOLDER = "data/sfx/";
inline constexpr const char* MUSIC_FOLDER = "data/music/";
inline constexpr const char* FONT_FOLDER = "data/font/";
inline constexpr const char* UI_FOLDER = "data/gfx/";
inline constexpr const char* PREFAB_FOLDER = "data/prefab/";
inline constexpr const char* LEVEL_FOLDER = "data/level/";
inline constexpr const char* BITMAPSOURCE_FOLDER = "data/gfx/";
// BITMAP_FOLDER depends on the device: displayConstants().BITMAP_FOLDER (core/display.h).

// --- Display classes, compared with displayConstants().DISPLAY_RES by layout code.
enum : int {
  RES_NORMAL = 1,          // 4:3, 768-high bitmaps (1024 x 768); the default
  RES_NORMAL_2048 = 2,     // 4:3, 1536-high bitmaps (2048 x 1536)
  RES_IPHONE_960 = 3,      // 3:2, 640-high bitmaps (960 x 640)
  RES_IPHONE_480 = 4,      // 3:2, 320-high bitmaps (480 x 320)
  RES_16_10_768_1536 = 5,  // 16:10, 768- or 1536-high bitmaps
  RES_16_9_768_1536 = 6,   // 16:9, 768- or 1536-high bitmaps
};

// Heights of the bitmap sets, as the platform reports the one in use.
enum : int {
  BITMAP_HEIGHT_2048_1536 = 1536,
  BITMAP_HEIGHT_1024_768 = 768,
  BITMAP_HEIGHT_960_640 = 640,
  BITMAP_HEIGHT_480_320 = 320,
};

// Display aspect ratios (width over height).
inline constexpr double DAR_1 = 4.0 / 3.0;
inline constexpr double DAR_2 = 3.0 / 2.0;
inline constexpr double DAR_3 = 8.0 / 5.0;
inline constexpr double DAR_4 = 16.0 / 9.0;

// --- Screen and world. World positions are pixels of a 1024 x 768 screen.
inline constexpr int WORLD_PER_SCREEN_WIDTH = 1024;
inline constexpr int WORLD_PER_SCREEN_HEIGHT = 768;

// --- Camera defaults.
inline constexpr double DEFAULT_CAMERA_SCALE_RATIO_OFFSET = 0.1;
inline constexpr double CAMERA_ZOOMOUT_BOUND = 0.2;
inline constexpr double CAMERA_ZOOMIN_BOUND = 1.0 - CAMERA_ZOOMOUT_BOUND;

// --- Editions and build switches.
inline constexpr bool ISFENMARKVERSION = false;
inline constexpr bool ISMACAPPSTOREVERSION = false;
inline constexpr bool PLAYTEST = false;
inline constexpr bool betaProgramVersion = false;
inline constexpr bool allClearVersion = false;

// --- Items.
enum : int {
  TYPE_EQUIPMENT = 1,   // a costume; using it puts it on
  TYPE_CONSUMABLE = 2,  // used up, as a key
  TYPE_PERMANENT = 3,   // kept once owned (a big coin, the bomb)
  TYPE_OTHER = 7,
};
enum : int {
  ITEM_SUIT = 200,  // costumes 0 to 7
  ITEM_BOMB = 300,
  ITEM_KEY = 400,
  ITEM_BIG_COIN = 500,
  ITEM_MUSIC = 600,
};
inline constexpr int BIG_COIN_EX_RATE = 1000;

inline constexpr int SUIT_COUNT = 8;
struct SuitData {
  std::string description;  // the costume's text in the shop; "\n" breaks the line
};
// The costumes 0 to 7 in the language in force (Chinese for "zh-Hans" and "zh-Hant").
const std::array<SuitData, SUIT_COUNT>& SUITDATA();

// --- Game states: the values of gameState().
enum : int {
  GS_MAINTITLE = 1,  // title, menus and the credits
  GS_GAMING = 2,     // a level is being played
  GS_GAMEOVER = 3,   // named, never set
  GS_CUTSCENE = 4,   // an intro cutscene or an ending plays
  GS_EDITOR = 1000,  // the level editor
};
// The game's current state; GS_MAINTITLE at start (and after an engine reset).
int gameState();
void setGameState(int state);

// --- Menu states: the screens on the title's menu-state stack.
enum : int {
  MS_TITLE = 1,
  MS_SELECT_EPISODE = 2,
  MS_SELECT_LEVEL = 3,
  MS_SHOP = 4,
  MS_HELP = 5,
  MS_PROFILE = 6,
};

// --- Content counts.
inline constexpr int TUTORIAL_COUNT = 12;
inline constexpr int EPISODE_COUNT = 4;
inline constexpr int SPECIAL_EPISODE_START = 900;
inline constexpr int CHRISTMAS_EPISODE_INDEX = 901;
inline constexpr int LEVEL_COUNT = 25;
inline constexpr int SAVEDATA_VERSION = 120624;

// --- Physics and persistence.
// physicsToPixelScale (100 world units per physics metre) is the engine's own.
// A bound function's permanent id is type id x USERTYPE_ID_INTERVAL + n (n from 1).
inline constexpr int USERTYPE_ID_INTERVAL = 100;

// --- Collision ids (and the tags of the hero's and the explosion's sensors).
enum : int {
  BUSH_COLLISION_TYPE = 4,
  PLAYER_COLLISION_TYPE = 5,
  LADDER_COLLISION_TYPE = 13,
  CAMERA_COLLISION_TYPE = 101,
  CAMERATRIGGER_COLLISION_TYPE = 102,
  HITTRIGGER_COLLISION_TYPE = 103,
  FLIPPER_COLLISION_TYPE = 104,
  SWITCH_COLLISION_TYPE = 105,
  PLAYER_SENSOR_TYPE = 106,
  PORTALIN_COLLISION_TYPE = 107,
  EXPLOSION_SENSOR_TYPE = 108,
  PLAYER_CRAWLSENSOR_TYPE = 109,
  SPIKE_COLLISION_TYPE = 110,
  PLAYER_CRAWLHELPERSENSOR_TYPE = 111,
  HOLDSWITCH_COLLISION_TYPE = 112,
  BOOT_COLLISION_TYPE = 113,
  PLAYER_JUMPBOTTOMSENSOR_TYPE = 114,
  ITEM_COLLISION_KEY = 115,
  ITEM_COLLISION_TRCHEST = 116,
  GHOSTPLATFORM_COLLISION_TYPE = 1337001,
};

}  // namespace quop
