/*
 * Moves the camera node a step per update towards a point ahead of the hero, with a pull that
 * grows while the gap stays open. Installing hangs a component with a record on the node; the
 * pause, reset and bounds calls find it by its type and work on that record. The update starts
 * from the recorded position, not the node's, then clamps it, stores it and hands the node a
 * rounded-down copy.
 */
#include "level/follow_camera.h"

#include <cmath>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/startup.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/game_arbiter.h"

namespace quop {
using namespace camera_spring_fields;
using namespace camera_bounds_fields;
namespace {

// The vertical dead band: a tenth of the world screen's height, in both modes.
constexpr double kDeadBand = 0.1 * WORLD_PER_SCREEN_HEIGHT;
// A change of the hero's horizontal speed beyond this restarts the horizontal follow.
constexpr double kSharpTurn = 100;
constexpr double kRestartMultiplier = 0.5;
constexpr double kTitlePanSpeed = 100;

const Function* updateFunction() {
  static const Function* f = defineBoundFunction("CameraSpring.update", updateCameraSpring);
  return f;
}

const Function* titlePanFunction() {
  static const Function* f =
      functions().define("CameraTitlePanning.update", [](CallArgs args) -> Value {
        auto* comp = arg(args, 0).asComponentOf<UserComponent>();
        Node* n = comp ? comp->node() : nullptr;
        if (n) n->setPosition(n->position() + Vec2{kTitlePanSpeed * FIXED_UPDATE_INTERVAL, 0});
        return {};
      });
  return f;
}

// The cast is unchecked, so `type` must be the id of a user component. Null without a game object
// or such a component.
UserComponent* userComponentOf(Node& node, int type) {
  GameObject* go = node.gameObject();
  return go ? static_cast<UserComponent*>(go->find(type)) : nullptr;
}

void removeUserComponent(Node& node, int type) {
  if (UserComponent* c = userComponentOf(node, type)) node.gameObject()->releaseComponent(c);
}

// Corrects at most one side per axis, so both sides hold only when the bounds are at least as
// large as the view. With l = 0, r = 1000 and a view 800 wide, x = 300 becomes 200 and x = -50
// becomes 0.
void clampToBounds(Vec2& p, const Table* bounds) {
  double w = cameraViewWidth(), h = cameraViewHeight();
  if (!bounds) {
    double lowest = displayConstants().GAME_LOWER_BOUNDARY - h;
    if (p.y > lowest) p.y = lowest;
    return;
  }
  double l = LEFT.get(*bounds), t = TOP.get(*bounds);
  double r = RIGHT.get(*bounds), b = BOTTOM.get(*bounds);
  if (p.y < t)
    p.y = t;
  else if (p.y + h > b)
    p.y = b - h;
  if (p.x + w > r)
    p.x = r - w;
  else if (p.x < l)
    p.x = l;
}

}  // namespace

double cameraMultiplierCap() { return 1.0 / FIXED_UPDATE_INTERVAL; }

bool cameraInWorldUnits() { return displayConstants().ISLEVELMAPPING; }

Vec2 cameraPositionCentredOn(Vec2 world) {
  if (cameraInWorldUnits())
    return {world.x - WORLD_PER_SCREEN_WIDTH / 2.0, world.y - WORLD_PER_SCREEN_HEIGHT / 2.0};
  // Scaling comes first because half the view is already in pixels: with s = 0.5 and a view 800
  // wide, world x 1000 gives 500 - 400 = 100.
  double s = displayMetrics().rootScaleRatio();
  return {world.x * s - cameraViewWidth() / 2, world.y * s - cameraViewHeight() / 2};
}

double cameraViewWidth() {
  return cameraInWorldUnits() ? WORLD_PER_SCREEN_WIDTH : displayConstants().SCREEN_WIDTH;
}

double cameraViewHeight() {
  return cameraInWorldUnits() ? WORLD_PER_SCREEN_HEIGHT : displayConstants().SCREEN_HEIGHT;
}

void installCameraSpring(Node& cameraNode) {
  if (!cameraNode.gameObject()) return;
  UserComponent* comp = addUserComponent(*cameraNode.gameObject(), CAMERA_SPRING_TYPE);
  auto rec = Table::make();
  PAUSE.set(*rec, false);
  CAMERA_MULTIPLIER.set(*rec, 0);
  LAST_VELOCITY_X.set(*rec, 0);
  // The first update starts from this (0, 0) wherever the node stands, unless resetCamera has
  // copied the node's position.
  CURRENT_POSITION.set(*rec, actor::makeVec({0, 0}));
  comp->setExtraData(rec);
  comp->setUpdateFunction(updateFunction());
}

void uninstallCameraSpring(Node& cameraNode) {
  removeUserComponent(cameraNode, CAMERA_SPRING_TYPE);
}

UserComponent* cameraSpring(Node& cameraNode) {
  return userComponentOf(cameraNode, CAMERA_SPRING_TYPE);
}

void pauseCamera(Node& cameraNode, bool isPause) {
  if (UserComponent* c = cameraSpring(cameraNode)) PAUSE.set(*c->extraData(), isPause);
}

bool isCameraPaused(Node& cameraNode) {
  UserComponent* c = cameraSpring(cameraNode);
  return c && PAUSE.get(*c->extraData());
}

void resetCamera(Node& cameraNode) {
  UserComponent* c = cameraSpring(cameraNode);
  if (!c) return;
  Table& rec = *c->extraData();
  CAMERA_MULTIPLIER.set(rec, 0);
  LAST_VELOCITY_X.set(rec, 0);
  CURRENT_POSITION.set(rec, actor::makeVec(cameraNode.position()));
}

void setCameraBounds(TablePtr bounds, Node& cameraNode) {
  if (UserComponent* c = cameraSpring(cameraNode)) BOUNDS.set(*c->extraData(), bounds);
}

TablePtr cameraBounds(Node& cameraNode) {
  UserComponent* c = cameraSpring(cameraNode);
  return c ? BOUNDS.get(*c->extraData()) : nullptr;
}

void installTitleCameraPanning(Node& cameraNode) {
  if (!cameraNode.gameObject()) return;
  addUserComponent(*cameraNode.gameObject(), GAMEPLAY_TITLE_CAMERA_PANNING)
      ->setUpdateFunction(titlePanFunction());
}

void uninstallTitleCameraPanning(Node& cameraNode) {
  removeUserComponent(cameraNode, GAMEPLAY_TITLE_CAMERA_PANNING);
}

void updateCameraSpring(UserComponent& comp) {
  Table& rec = *comp.extraData();
  Node* node = comp.node();
  if (!node || PAUSE.get(rec)) return;
  Node* hero = GameArbiter::getPlayer();
  if (!hero) return;
  Vec2 target = cameraPositionCentredOn(hero->position());
  const auto* heroComp =
      hero->gameObject()
          ? static_cast<const UserComponent*>(hero->gameObject()->find(GAMEPLAY_PLAYER_TYPE))
          : nullptr;
  double vx = player_get_velocity(heroComp).x;
  double aimX = target.x + vx;  // where he will be in one second

  Vec2 p = actor::readVec(rec, CURRENT_POSITION);
  // Only the excess over the band is removed, and at once: a camera 30 units beyond it moves by 30
  // and rests on the band's edge.
  if (std::fabs(p.y - target.y) > kDeadBand)
    p.y = p.y > target.y ? target.y + kDeadBand : target.y - kDeadBand;

  double multiplier = CAMERA_MULTIPLIER.get(rec);
  // After a reset the comparison is with 0, so a hero already running at 150 starts the follow at
  // 0.5.
  if (std::fabs(LAST_VELOCITY_X.get(rec) - vx) > kSharpTurn) multiplier = kRestartMultiplier;
  LAST_VELOCITY_X.set(rec, vx);
  // The share of the gap closed is interval x multiplier: nothing at 0, and the whole gap at the
  // cap of 1 / interval.
  p.x += (aimX - p.x) * FIXED_UPDATE_INTERVAL * multiplier;

  TablePtr bounds = BOUNDS.get(rec);
  clampToBounds(p, bounds.get());
  actor::writeVec(rec, CURRENT_POSITION, p);
  // The record keeps the fraction; if the rounded value were stored, rightward steps shorter than
  // one unit would be lost every time.
  node->setPosition({std::floor(p.x), std::floor(p.y)});

  // Measured after the clamp, so a view held at a bound keeps raising the multiplier up to the
  // cap. Within 1 unit of the aim it stays as it is.
  if (std::fabs(aimX - p.x) > 1)
    multiplier = std::min(multiplier + FIXED_UPDATE_INTERVAL, cameraMultiplierCap());
  CAMERA_MULTIPLIER.set(rec, multiplier);
}

void setupFollowCamera() {
  // These calls register both entries now instead of at the first install.
  updateFunction();
  titlePanFunction();
  // The start-up, below the level runtime, installs the follow camera by name.
  functions().define(INSTALL_CAMERA_SPRING, [](CallArgs args) -> Value {
    if (Node* n = arg(args, 0).asNode()) installCameraSpring(*n);
    return {};
  });
}

}  // namespace quop
