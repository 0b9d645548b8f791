/*
 * Holds the fixed table that pairs each user component type id with its display name, and a
 * registry filled from it at run time. registerUserComponentTypes walks the table in order and
 * enters each row twice: here, for lookups by getUserComponentName, and with the engine through
 * registerEngineUserType. Further types can be added singly with registerUserComponentType, which
 * fills only this registry. The registry is resettable state, so after a reset lookups find
 * nothing until the types are registered again.
 */
#include "core/user_component_types.h"

#include <iterator>
#include <unordered_map>

#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/scene/user_component.h"

namespace quop {
namespace {

// Ids must be unique, but names need not be: two rows share "(Internal)Scroller", so a name cannot
// serve to find its type.
struct TypeRow {
  int type;
  const char* name;
};

// Registration order; the editor lists types in this order.
constexpr TypeRow kTypes[] = {
    {EDITOR_HANDLER_TYPE, "(Internal)Editor handler"},
    {EDITOR_DIALOGBG_TYPE, "(Internal)Editor dialog bg"},
    {EDITOR_REFDRAW_TYPE, "(Internal)RefDraw"},
    {EDITOR_GRIDDRAW_TYPE, "(Internal)Grid Drawer"},
    {GAMEPLAY_SCROLLER_TYPE, "(Internal)Scroller"},
    {EDITOR_BUTTON_REPEATER, "(Internal)Button Repeater"},
    {CAMERA_SPRING_TYPE, "(Internal)Camera spring"},
    {EDITOR_TIMELINE_TYPE, "(Internal)Timeline"},
    {MASK_RENDERER_TYPE, "(Internal)Mask renderer"},
    {EDITOR_CAMERA_ANCHOR_TYPE, "(Internal)CamAnchor"},
    {MOUSE_HIDER_TIMER_TYPE, "(Internal)Mouse Hider Timer"},
    {GAMEPLAY_EXPLORER_TYPE, "(Internal)Scroller"},
    {GENERIC_USERSCRIPT_TYPE, "(Internal)Generic Userscript"},
    {WILDCARD_TYPE, "(Internal)Wildcard type"},
    {MOVING_PLATFORM_TYPE, "Moving Platform"},
    {GAMEPLAY_SWITCH_TYPE, "Switch"},
    {GAMEPLAY_DOOR_TYPE, "Door"},
    {GAMEPLAY_BUMPER_TYPE, "Bumper"},
    {GAMEPLAY_ROPE_TYPE, "Rope"},
    {LADDER_TYPE, "Ladder"},
    {SPIKE_TYPE, "Spike"},
    {GAMEPLAY_CAMERATRIGGER_TYPE, "Camera trigger"},
    {GAMEPLAY_HITTRIGGER_TYPE, "Hit trigger"},
    {GAMEPLAY_ROLLINGSTONE_TYPE, "Rolling stone"},
    {GAMEPLAY_GHOSTPLATFORM_TYPE, "Ghost platform"},
    {GAMEPLAY_AUTOFLIPBOARD_TYPE, "Auto flipboard"},
    {GAMEPLAY_FRAGILEBOARD_TYPE, "Fragile platform"},
    {GAMEPLAY_CONSTANTFORCE_TYPE, "Constant force"},
    {GAMEPLAY_STAR_TYPE, "Star"},
    {GAMEPLAY_SPAWNPOINT_TYPE, "Spawn point"},
    {GAMEPLAY_GOAL_TYPE, "Goal"},
    {GAMEPLAY_HAMMER_TYPE, "Hammer"},
    {GAMEPLAY_PORTALIN_TYPE, "Portal(in)"},
    {GAMEPLAY_PORTALOUT_TYPE, "Portal(out)"},
    {GAMEPLAY_BOXMAKER_TYPE, "Box maker"},
    {GAMEPLAY_BOX_TYPE, "Box"},
    {GAMEPLAY_HOLE_TYPE, "Hole"},
    {GAMEPLAY_SPEEDPLATFORM_TYPE, "Speed platform"},
    {GAMEPLAY_PUSHTRIGGER_TYPE, "Push Trigger"},
    {GAMEPLAY_PRESSURETRIGGER_TYPE, "Pressure Trigger"},
    {GAMEPLAY_EXPLOSION_TYPE, "Explosion"},
    {GAMEPLAY_FLIPMAKER_TYPE, "Flip marker"},
    {GAMEPLAY_TITLE_CAMERA_PANNING, "(Internal)Camera title panning"},
    {GAMEPLAY_TITLE_BUTTON_SWING, "(Internal)Button title swing"},
    {GAMEPLAY_TITLE_WALKING, "(Internal)Title walking"},
    {GAMEPLAY_TUTORIAL_AREA_TYPE, "Tutorial area"},
    {GAMEPLAY_STAR_TIMER_TYPE, "Star timer"},
    {GAMEPLAY_DOG_TYPE, "Dog(TAVO)"},
    {GAMEPLAY_BG_ROTATION_TYPE, "(BG)Rotation"},
    {GAMEPLAY_BG_SWING_TYPE, "(BG)Swing"},
    {GAMEPLAY_BG_KEYFRAME_TYPE, "(BG)Keyframe Anim"},
    {GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, "(BG)Node Anim"},
    {GAMEPLAY_COIN_TYPE, "Coin"},
    {GAMEPLAY_CAMERA_AREA_TYPE, "Camera Area"},
    {GAMEPLAY_BOOT_TYPE, "Boot"},
    {GAMEPLAY_HOLDSWITCH_TYPE, "Hold Switch"},
    {GAMEPLAY_FLIP_MARKER_STICK_TYPE, "Flip Marker stick"},
    {GAMEPLAY_THROW_STAR_TYPE, "Throw star"},
    {GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, "(BG)Particle changer"},
    {GAMEPLAY_BG_LOOPFADER_TYPE, "(BG)Loop fader"},
    {GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, "(Demo)Impulse"},
    {GAMEPLAY_BIG_COIN_TYPE, "Big Coin"},
    {GAMEPLAY_TREASURE_CHEST_TYPE, "TREASURE CHEST"},
    {GAMEPLAY_KEY_TYPE, "KEY"},
    {GAMEPLAY_REDAPPLE_TYPE, "Enemy: Red Apple"},
};
// Stops the build when a row is added or removed without changing the count. It does not notice an
// id listed twice; that shows only at run time, as the throw in registerUserComponentType.
static_assert(std::size(kTypes) == USER_COMPONENT_TYPE_COUNT);

struct State {
  std::unordered_map<int, std::string> names;
};

State& state() { return resettableState<State>("core.userComponentTypes"); }

}  // namespace

void registerUserComponentType(int type, std::string_view name) {
  auto& names = state().names;
  // Checked before storing, because emplace would silently keep the old name. The first
  // registration stays intact when this throws.
  if (names.count(type))
    throw ProgrammingError(concat("Duplicated registered type: ", type, ", name: ", name));
  names.emplace(type, std::string(name));
}

// Returns a copy of the name, so the caller's string outlives a reset of the registry; an unknown
// id gives nothing and is not logged.
std::optional<std::string> getUserComponentName(int type) {
  auto& names = state().names;
  auto it = names.find(type);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// Not repeatable on a filled registry: a second call without a reset throws at the first row.
void registerUserComponentTypes() {
  for (const TypeRow& row : kTypes) {
    // The registry goes first, so a duplicate id throws before the engine is told of that row; the
    // rows before it remain registered in both places.
    registerUserComponentType(row.type, row.name);
    registerEngineUserType(row.type);
  }
}

}  // namespace quop
