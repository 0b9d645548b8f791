// User component type ids: the game's own component kinds, each registered with the engine
// and with a display name for the editor and for messages. The ids are part of every saved
// level (permanent ids of bound functions derive from them): never change them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/constants.h"
#include "engine/scene/component.h"

namespace quop {

// --- Ranges, named but not registered.
// Gameplay types lie above GAMEPLAY_TYPE_START; an actor's component type lies from
// AI_TYPE_START to AI_TYPE_END, both included.
inline constexpr int GAMEPLAY_TYPE_START = GC_USER_TYPE + 1000;
inline constexpr int AI_TYPE_START = GC_USER_TYPE + 2000;
inline constexpr int AI_TYPE_END = GC_USER_TYPE + 2100;
inline constexpr int GAMEPLAY_PLAYER_TYPE = AI_TYPE_START + 2;         // the hero
inline constexpr int GAMEPLAY_NEW_REDAPPLE_TYPE = AI_TYPE_START + 11;  // the editor's red apple

// --- Registered types, in registration order. WILDCARD_TYPE is an absolute id: as a typed
// parameter's type it accepts a component of any type.
inline constexpr int EDITOR_HANDLER_TYPE = GC_USER_TYPE + 1;
inline constexpr int EDITOR_DIALOGBG_TYPE = GC_USER_TYPE + 2;
inline constexpr int EDITOR_REFDRAW_TYPE = GC_USER_TYPE + 5;
inline constexpr int EDITOR_GRIDDRAW_TYPE = GC_USER_TYPE + 6;
inline constexpr int GAMEPLAY_SCROLLER_TYPE = GC_USER_TYPE + 7;
inline constexpr int EDITOR_BUTTON_REPEATER = GC_USER_TYPE + 8;
inline constexpr int CAMERA_SPRING_TYPE = GC_USER_TYPE + 9;
inline constexpr int EDITOR_TIMELINE_TYPE = GC_USER_TYPE + 10;
inline constexpr int MASK_RENDERER_TYPE = GC_USER_TYPE + 11;
inline constexpr int EDITOR_CAMERA_ANCHOR_TYPE = GC_USER_TYPE + 12;
inline constexpr int MOUSE_HIDER_TIMER_TYPE = GC_USER_TYPE + 13;
inline constexpr int GAMEPLAY_EXPLORER_TYPE = GC_USER_TYPE + 14;
inline constexpr int GENERIC_USERSCRIPT_TYPE = GC_USER_TYPE + 999;
inline constexpr int WILDCARD_TYPE = 16777215;
inline constexpr int MOVING_PLATFORM_TYPE = GC_USER_TYPE + 1003;
inline constexpr int GAMEPLAY_SWITCH_TYPE = GC_USER_TYPE + 1008;
inline constexpr int GAMEPLAY_DOOR_TYPE = GC_USER_TYPE + 1009;
inline constexpr int GAMEPLAY_BUMPER_TYPE = GC_USER_TYPE + 1010;
inline constexpr int GAMEPLAY_ROPE_TYPE = GC_USER_TYPE + 1011;
inline constexpr int LADDER_TYPE = GC_USER_TYPE + 1012;
inline constexpr int SPIKE_TYPE = GC_USER_TYPE + 1013;
inline constexpr int GAMEPLAY_CAMERATRIGGER_TYPE = GC_USER_TYPE + 1014;
inline constexpr int GAMEPLAY_HITTRIGGER_TYPE = GC_USER_TYPE + 1015;
inline constexpr int GAMEPLAY_ROLLINGSTONE_TYPE = GC_USER_TYPE + 1016;
inline constexpr int GAMEPLAY_GHOSTPLATFORM_TYPE = GC_USER_TYPE + 1017;
inline constexpr int GAMEPLAY_AUTOFLIPBOARD_TYPE = GC_USER_TYPE + 1018;
inline constexpr int GAMEPLAY_FRAGILEBOARD_TYPE = GC_USER_TYPE + 1019;
inline constexpr int GAMEPLAY_CONSTANTFORCE_TYPE = GC_USER_TYPE + 1020;
inline constexpr int GAMEPLAY_STAR_TYPE = GC_USER_TYPE + 1021;
inline constexpr int GAMEPLAY_SPAWNPOINT_TYPE = GC_USER_TYPE + 1022;
inline constexpr int GAMEPLAY_GOAL_TYPE = GC_USER_TYPE + 1023;
inline constexpr int GAMEPLAY_HAMMER_TYPE = GC_USER_TYPE + 1024;
inline constexpr int GAMEPLAY_PORTALIN_TYPE = GC_USER_TYPE + 1026;
inline constexpr int GAMEPLAY_PORTALOUT_TYPE = GC_USER_TYPE + 1027;
inline constexpr int GAMEPLAY_BOXMAKER_TYPE = GC_USER_TYPE + 1028;
inline constexpr int GAMEPLAY_BOX_TYPE = GC_USER_TYPE + 1029;
inline constexpr int GAMEPLAY_HOLE_TYPE = GC_USER_TYPE + 1031;
inline constexpr int GAMEPLAY_SPEEDPLATFORM_TYPE = GC_USER_TYPE + 1032;
inline constexpr int GAMEPLAY_PUSHTRIGGER_TYPE = GC_USER_TYPE + 1033;
inline constexpr int GAMEPLAY_PRESSURETRIGGER_TYPE = GC_USER_TYPE + 1034;
inline constexpr int GAMEPLAY_EXPLOSION_TYPE = GC_USER_TYPE + 1035;
inline constexpr int GAMEPLAY_FLIPMAKER_TYPE = GC_USER_TYPE + 1036;
inline constexpr int GAMEPLAY_TITLE_CAMERA_PANNING = GC_USER_TYPE + 1037;
inline constexpr int GAMEPLAY_TITLE_BUTTON_SWING = GC_USER_TYPE + 1038;
inline constexpr int GAMEPLAY_TITLE_WALKING = GC_USER_TYPE + 1039;
inline constexpr int GAMEPLAY_TUTORIAL_AREA_TYPE = GC_USER_TYPE + 1040;
inline constexpr int GAMEPLAY_STAR_TIMER_TYPE = GC_USER_TYPE + 1041;
inline constexpr int GAMEPLAY_DOG_TYPE = GC_USER_TYPE + 1042;
inline constexpr int GAMEPLAY_BG_ROTATION_TYPE = GC_USER_TYPE + 1043;
inline constexpr int GAMEPLAY_BG_SWING_TYPE = GC_USER_TYPE + 1044;
inline constexpr int GAMEPLAY_BG_KEYFRAME_TYPE = GC_USER_TYPE + 1045;
inline constexpr int GAMEPLAY_BG_ANIMATION_PLAYER_TYPE = GC_USER_TYPE + 1046;
inline constexpr int GAMEPLAY_COIN_TYPE = GC_USER_TYPE + 1047;
inline constexpr int GAMEPLAY_CAMERA_AREA_TYPE = GC_USER_TYPE + 1048;
inline constexpr int GAMEPLAY_BOOT_TYPE = GC_USER_TYPE + 1049;
inline constexpr int GAMEPLAY_HOLDSWITCH_TYPE = GC_USER_TYPE + 1050;
inline constexpr int GAMEPLAY_FLIP_MARKER_STICK_TYPE = GC_USER_TYPE + 1051;
inline constexpr int GAMEPLAY_THROW_STAR_TYPE = GC_USER_TYPE + 1052;
inline constexpr int GAMEPLAY_BG_PARTICLE_CHANGER_TYPE = GC_USER_TYPE + 1053;
inline constexpr int GAMEPLAY_BG_LOOPFADER_TYPE = GC_USER_TYPE + 1054;
inline constexpr int GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE = GC_USER_TYPE + 1500;
inline constexpr int GAMEPLAY_BIG_COIN_TYPE = GC_USER_TYPE + 1501;
inline constexpr int GAMEPLAY_TREASURE_CHEST_TYPE = GC_USER_TYPE + 1502;
inline constexpr int GAMEPLAY_KEY_TYPE = GC_USER_TYPE + 1503;
inline constexpr int GAMEPLAY_REDAPPLE_TYPE = AI_TYPE_START + 1;

// The number of registered types.
inline constexpr int USER_COMPONENT_TYPE_COUNT = 65;

// Records the display name of a type id. A second name for an id throws ProgrammingError
// "Duplicated registered type: <id>, name: <name>" and records nothing.
void registerUserComponentType(int type, std::string_view name);
// The display name of a type id, or nothing.
std::optional<std::string> getUserComponentName(int type);

// Registers every type of the table above, in order: its display name, then the engine's
// registration. Throws on the first id that already has a name.
void registerUserComponentTypes();

// Permanent id of the n-th function (from 1) that a component type's module binds.
constexpr int64_t userTypePermanentId(int type, int n) {
  return static_cast<int64_t>(type) * USERTYPE_ID_INTERVAL + n;
}

}  // namespace quop
