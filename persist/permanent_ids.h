// The fixed permanent ids of stored node trees: every saved level names the runtime's
// facilities, the persistence functions, the stored classes and the actor packages by these
// numbers, so they can never change. Sequential ids (1001 on) and the per-type ids of bound
// functions (type x USERTYPE_ID_INTERVAL + n) are given while the modules are set up.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/user_component_types.h"

namespace quop {

// --- The runtime's facilities. Nothing in the game holds them; their ids stay reserved so
// that no other object takes one.
inline constexpr int64_t PERM_SHARED_NAMESPACE = 1;
inline constexpr int64_t PERM_LOG_OUTPUT = 2;
inline constexpr int64_t PERM_ENGINE_BINDINGS = 4;
inline constexpr int64_t PERM_TO_TEXT = 5;
inline constexpr int64_t PERM_MATH_LIBRARY = 6;
inline constexpr int64_t PERM_RAISE_ERROR = 22;
inline constexpr int64_t PERM_CLASS_FACILITY = 30;
inline constexpr int64_t PERM_SET_CLASS = 31;
inline constexpr int64_t PERM_GET_CLASS = 32;
inline constexpr int64_t PERM_ITERATE_BY_KEY = 33;
inline constexpr int64_t PERM_ITERATE_BY_INDEX = 34;
inline constexpr int64_t PERM_RAW_GET = 35;
inline constexpr int64_t PERM_RAW_SET = 36;
inline constexpr int64_t PERM_TYPE_OF = 37;
inline constexpr int64_t PERM_LIST_LIBRARY = 40;
inline constexpr int64_t PERM_TEXT_LIBRARY = 41;
inline constexpr int64_t PERM_DEBUG_LIBRARY_FIRST = 56;  // fourteen functions, 56 to 69
inline constexpr int64_t PERM_DEBUG_LIBRARY_LAST = 69;

// --- The persistence's own functions.
inline constexpr int64_t PERM_RECREATE_TRANSFORM = 7;
inline constexpr int64_t PERM_RECREATE_SPRITE = 8;
inline constexpr int64_t PERM_RECREATE_BITMAPSOURCE = 9;
inline constexpr int64_t PERM_RECREATE_EVENTRECEIVER = 20;
inline constexpr int64_t PERM_RECREATE_NODE = 25;
inline constexpr int64_t PERM_RECREATE_GAMEOBJECT = 26;
inline constexpr int64_t PERM_RECREATE_TEXTDRAWER = 27;
inline constexpr int64_t PERM_RECREATE_AUDIO = 28;
inline constexpr int64_t PERM_RECREATE_USERSCRIPT = 29;
inline constexpr int64_t PERM_RECREATE_BODY = 38;
inline constexpr int64_t PERM_RECREATE_FIXTURE = 39;
inline constexpr int64_t PERM_RECREATE_JOINT = 42;
inline constexpr int64_t PERM_APPLYDATA_BODY = 44;
inline constexpr int64_t PERM_APPLYDATA_FIXTURE = 45;
inline constexpr int64_t PERM_APPLYDATA_JOINT = 46;
inline constexpr int64_t PERM_FETCHDATA_BITMAPSOURCE = 47;
inline constexpr int64_t PERM_APPLYDATA_BITMAPSOURCE = 48;
inline constexpr int64_t PERM_RECREATE_AUDIO_LISTENER = 49;
inline constexpr int64_t PERM_RECREATE_PARTICLE_EMITTER = 50;
inline constexpr int64_t PERM_FETCHDATA_PARTICLE_EMITTER = 51;
inline constexpr int64_t PERM_APPLYDATA_PARTICLE_EMITTER = 52;
inline constexpr int64_t PERM_RECREATE_ANIMATION = 53;
inline constexpr int64_t PERM_FETCHDATA_ANIMATION = 54;
inline constexpr int64_t PERM_APPLYDATA_ANIMATION = 55;

// --- Stored classes (class registry ids) and the actor packages.
inline constexpr int64_t PERM_USER_DATA_DESC_CLASS = 1000;
inline constexpr int64_t PERM_PAWN_CLASS = 999;
inline constexpr int64_t PERM_ACTOR_PACKAGE = 998;   // module actor
inline constexpr int64_t PERM_PLAYER_PACKAGE = 997;  // module actor.player
inline constexpr int64_t PERM_ENEMY_PACKAGE = 996;   // module actor.enemy
inline constexpr int64_t PERM_PLAYER_PAWN_CLASS = 995;
inline constexpr int64_t PERM_CONTROLLER_CLASS = 994;
inline constexpr int64_t PERM_PLAYER_CONTROLLER_CLASS = 993;
inline constexpr int64_t PERM_REDAPPLE_PACKAGE = 992;  // module actor.enemy.redapple
inline constexpr int64_t PERM_ENEMY_PAWN_CLASS = 989;
inline constexpr int64_t PERM_ENEMY_CONTROLLER_CLASS = 988;
inline constexpr int64_t PERM_REDAPPLE_PAWN_CLASS = 987;
inline constexpr int64_t PERM_REDAPPLE_CONTROLLER_CLASS = 986;
inline constexpr int64_t PERM_FSM_CLASS = 985;
inline constexpr int64_t PERM_GENERIC_ITEM_CLASS = 984;

// --- Sequential ids: the rope, the push trigger and the pressure trigger register their
// functions in this order while they are set up (rope: startRope, endRope, updateRope,
// onBeginContact; push trigger: onStart, onEnd, onUpdate; pressure trigger: onStart, onEnd,
// onUpdate), which gives them 1001 to 1010. A save's additional permanents follow.
inline constexpr int64_t PERM_FIRST_SEQUENTIAL = 1001;
inline constexpr int64_t PERM_SEQUENTIAL_AT_STARTUP = 10;

// --- Functions that components hold but the tables above give no id. Saved trees need an
// id for each, so they are given rows of the per-type scheme (or free fixed numbers for the
// editor's handlers); their modules declare them with PlutoPersist::declarePermanent.
// The door's start function is stored under the spawn point's second id.
inline constexpr int64_t PERM_DOOR_START = userTypePermanentId(GAMEPLAY_SPAWNPOINT_TYPE, 2);
inline constexpr int64_t PERM_START_SPAWNPOINT = userTypePermanentId(GAMEPLAY_SPAWNPOINT_TYPE, 3);
inline constexpr int64_t PERM_DOOR_UPDATE = userTypePermanentId(GAMEPLAY_DOOR_TYPE, 1);
inline constexpr int64_t PERM_DOOR_TRIGGER_ON = userTypePermanentId(GAMEPLAY_DOOR_TYPE, 2);
inline constexpr int64_t PERM_DOOR_TRIGGER_OFF = userTypePermanentId(GAMEPLAY_DOOR_TYPE, 3);
inline constexpr int64_t PERM_CONSTANTFORCE_START =
    userTypePermanentId(GAMEPLAY_CONSTANTFORCE_TYPE, 1);
inline constexpr int64_t PERM_CONSTANTFORCE_UPDATE =
    userTypePermanentId(GAMEPLAY_CONSTANTFORCE_TYPE, 2);
inline constexpr int64_t PERM_IMPULSE_START =
    userTypePermanentId(GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, 1);
inline constexpr int64_t PERM_IMPULSE_UPDATE =
    userTypePermanentId(GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, 2);
inline constexpr int64_t PERM_BOX_START = userTypePermanentId(GAMEPLAY_BOX_TYPE, 1);
inline constexpr int64_t PERM_BOX_UPDATE = userTypePermanentId(GAMEPLAY_BOX_TYPE, 2);
inline constexpr int64_t PERM_BOX_END = userTypePermanentId(GAMEPLAY_BOX_TYPE, 3);
inline constexpr int64_t PERM_EXPLOSION_START = userTypePermanentId(GAMEPLAY_EXPLOSION_TYPE, 1);
inline constexpr int64_t PERM_EXPLOSION_END = userTypePermanentId(GAMEPLAY_EXPLOSION_TYPE, 2);
inline constexpr int64_t PERM_SCRIPT_REDAPPLE_UPDATE =
    userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 1);
inline constexpr int64_t PERM_SCRIPT_REDAPPLE_START =
    userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 2);
inline constexpr int64_t PERM_SCRIPT_REDAPPLE_END = userTypePermanentId(GAMEPLAY_REDAPPLE_TYPE, 3);
// The boot's "onPreStart" and the rolling stone's resume follow their kinds' listed ids.
inline constexpr int64_t PERM_BOOT_PRESTART = userTypePermanentId(GAMEPLAY_BOOT_TYPE, 3);
inline constexpr int64_t PERM_ROLLINGSTONE_RESUME =
    userTypePermanentId(GAMEPLAY_ROLLINGSTONE_TYPE, 9);
// The five handlers of every editor-made object's event receiver.
inline constexpr int64_t PERM_TILE_HANDLE_MOUSE_EVENT = 10;
inline constexpr int64_t PERM_TILE_HANDLE_LOST_FOCUS = 11;
inline constexpr int64_t PERM_TILE_HANDLE_HITTEST = 12;
inline constexpr int64_t PERM_TILE_HANDLE_MOUSE_ENTER = 13;
inline constexpr int64_t PERM_TILE_HANDLE_MOUSE_LEAVE = 14;

// --- The hero's component functions and his state machine's hooks: the functions of the
// package actor.player by these names, under GAMEPLAY_PLAYER_TYPE x USERTYPE_ID_INTERVAL + n,
// n being the place in this list from 1 (startPlayer 302601, ..., controllerEndGotchest
// 302643). A level saved in play names them so: a new function goes at the end.
inline constexpr int HERO_PERMANENTS_FIRST = 1;
inline constexpr std::string_view HERO_PERMANENT_FUNCTIONS[] = {
    "startPlayer",
    "endPlayer",
    "updatePlayer",
    "pawnBeginFall",
    "pawnEndAir",
    "pawnBeginAir",
    "pawnBeginPassiveAir",
    "pawnEndPassiveAir",
    "pawnBeginFinished",
    "pawnEndFinished",
    "pawnBeginClimbUp",
    "pawnEndClimbUp",
    "pawnBeginClimbDown",
    "pawnEndClimbDown",
    "pawnBeginStand",
    "pawnEndStand",
    "pawnBeginHoldSwitch",
    "pawnEndHoldSwitch",
    "pawnBeginWaitKickAss",
    "controllerBeginWaitKickAss",
    "pawnEndWaitKickAss",
    "pawnBeginSwitch",
    "controllerBeginSwitch",
    "pawnEndSwitch",
    "controllerEndSwitch",
    "pawnBeginStop",
    "pawnEndStop",
    "pawnBeginWalk",
    "controllerBeginWalk",
    "pawnEndWalk",
    "controllerEndWalk",
    "pawnBeginDead",
    "pawnBeginHang",
    "controllerBeginHang",
    "pawnEndHang",
    "pawnBeginGotkey",
    "controllerBeginGotkey",
    "pawnEndGotkey",
    "controllerEndGotkey",
    "pawnBeginGotchest",
    "controllerBeginGotchest",
    "pawnEndGotchest",
    "controllerEndGotchest",
};
// --- The red apple's state machine's hooks: the functions of the package
// actor.enemy.redapple by these names, under GAMEPLAY_REDAPPLE_TYPE x USERTYPE_ID_INTERVAL + n,
// n from 4 in this order (pawnBeginFall 302504, ..., pawnBeginDead 302523), after the script
// red apple's update, start and end (1 to 3).
// The editor's red apple runs the same hooks; its component functions are its type's and
// never stored.
inline constexpr int REDAPPLE_PERMANENTS_FIRST = 4;
inline constexpr std::string_view REDAPPLE_PERMANENT_HOOKS[] = {
    "pawnBeginFall",           "pawnBeginAir",
    "pawnBeginPassiveAir",     "controllerBeginPassiveAir",
    "controllerEndPassiveAir", "pawnBeginWalk",
    "pawnBeginAttack",         "pawnEndAttack",
    "pawnBeginClimbUp",        "pawnEndClimbUp",
    "pawnBeginClimbDown",      "pawnEndClimbDown",
    "pawnBeginSwitch",         "controllerBeginSwitch",
    "pawnEndSwitch",           "controllerEndSwitch",
    "pawnBeginHoldSwitch",     "pawnEndHoldSwitch",
    "controllerEndHoldSwitch", "pawnBeginDead",
};

// One row of the fixed table: an id and the name of what it stands for.
struct FixedPermanent {
  int64_t id;
  const char* name;
};
// Every fixed id below 1001 with its name, in id order: the facilities, the persistence's
// functions, the classes and the packages.
std::span<const FixedPermanent> fixedPermanents();

}  // namespace quop
