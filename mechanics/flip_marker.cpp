/*
 * Swings a sign through one sine period on request. A play call only raises PLAYING; the update
 * function then advances ELAPSED_TIME by the fixed step, sets the rotation and, once the period is
 * over, resets both for the next swing. The start function stores the parent's world rotation,
 * which each swing step subtracts.
 */
#include "mechanics/flip_marker.h"

#include <cmath>
#include <numbers>

#include "actor/level_services.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace flip_marker_fields;

namespace {

constexpr double kSwingTime = 1.0;
constexpr double kHookY = -11;

void startFlipMarker(UserComponent& comp);
void updateFlipMarker(UserComponent& comp);

struct FlipMarkerFunctions {
  const Function* update = defineComponentFunction("FlipMarker.update", updateFlipMarker);
  const Function* start = defineComponentFunction("FlipMarker.start", startFlipMarker);
};
const FlipMarkerFunctions& marker() {
  static const FlipMarkerFunctions f;
  return f;
}

void startFlipMarker(UserComponent& comp) {
  Node* n = comp.node();
  Node* wall = n ? n->parent() : nullptr;
  // Read once at start; with no parent it is 0 and the swing is not corrected.
  PARENT_WORLD_ROTATION.set(comp.extraData(), wall ? wall->localToWorldRotation(0) : 0.0);
}

void updateFlipMarker(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!PLAYING.get(r)) return;
  double elapsed = ELAPSED_TIME.get(r) + FIXED_UPDATE_INTERVAL;
  ELAPSED_TIME.set(r, elapsed);
  GameObject& go = *comp.gameObject();
  auto* sprite = go.get<Sprite>();
  // A mirrored sprite swings the other way first.
  double f = sprite && sprite->flippedHorizontally() ? -1 : 1;
  // At 0.25 s the sine is 1 or -1, so the sign stands one radian from upright; at 0.5 s it is back
  // at 0. Under a wall turned by 0.3 the local rotation is then -0.3.
  if (Transform* t = go.transform())
    t->setRotation(std::sin(f * elapsed / kSwingTime * 2 * std::numbers::pi) -
                   PARENT_WORLD_ROTATION.get(r, 0));
  // The rotation of this last step stays, as the sine has just passed a full period.
  if (elapsed > kSwingTime) {
    PLAYING.set(r, false);
    ELAPSED_TIME.set(r, 0);
  }
}

}  // namespace

void initFlipMakerComponent(UserComponent& comp) {
  auto record = Table::make();
  ELAPSED_TIME.set(record, 0);
  PLAYING.set(record, false);
  comp.setExtraData(record);
  // Only the anchor's y changes; its x keeps the value it had.
  if (Transform* t = comp.gameObject() ? comp.gameObject()->transform() : nullptr)
    t->setAnchor({t->anchor().x, kHookY});
  comp.setFunction("onUpdate", marker().update);
  comp.setFunction("onStart", marker().start);
}

void playFlipMarkerAnimation(GameObject& go) {
  if (UserComponent* comp = userComponentOf(&go, GAMEPLAY_FLIPMAKER_TYPE))
    PLAYING.set(comp->extraData(), true);
}

void setupFlipMarker() {
  const FlipMarkerFunctions& f = marker();
  declarePermanents(GAMEPLAY_FLIPMAKER_TYPE, {f.update, f.start});
  defineComponentFunction("initFlipMakerComponent", initFlipMakerComponent);
  functions().define(actor::services::PLAY_FLIP_MARKER_ANIMATION, [](CallArgs args) -> Value {
    if (GameObject* go = arg(args, 0).asGameObject()) playFlipMarkerAnimation(*go);
    return {};
  });
}

}  // namespace quop
