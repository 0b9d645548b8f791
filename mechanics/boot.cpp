/*
 * Runs a kick as a small state machine whose data sits in the component's record. beginKickAss
 * starts the draw, and each update then moves the leg and stores its angle. endKickAss keeps that
 * angle, names the hero and starts the forward swing; when the swing is over, the update launches
 * the hero with a velocity taken from the angle and goes back to idle.
 */
#include "mechanics/boot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "actor/level_services.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace boot_fields;

namespace {

constexpr double kMaxAngle = std::numbers::pi / 2;  // a quarter turn
constexpr double kReleaseTime = 0.25;               // seconds of the forward swing
constexpr double kLaunchX = 250, kLaunchY = 800;

constexpr int kIdle = 0, kDrawing = 1, kKicking = 2;  // `state`

// Declared ahead because the initializers of BootFunctions name them.
void updateBoot(UserComponent& comp);
void startBoot(UserComponent& comp);
void preStartBoot(UserComponent& comp);

struct BootFunctions {
  const Function* update = defineComponentFunction("Boot.update", updateBoot);
  const Function* start = defineComponentFunction("Boot.start", startBoot);
  const Function* preStart = defineComponentFunction("Boot.preStart", preStartBoot);
};
const BootFunctions& boot() {
  static const BootFunctions f;
  return f;
}

// The leg: the boot's first child.
Node* legOf(UserComponent& comp) {
  Node* n = comp.node();
  Node* leg = n ? n->child(0) : nullptr;
  BOOT_LEG.set(comp.extraData(), leg ? Value(leg) : Value());
  return leg;
}

// Looks the leg up again from the node instead of reading BOOT_LEG, and does nothing when there is
// no child or no transform.
void turnLeg(UserComponent& comp, double angle) {
  Node* n = comp.node();
  Node* leg = n ? n->child(0) : nullptr;
  if (Transform* t = leg ? leg->transform() : nullptr) t->setRotation(angle);
}

// The value is a factor on both the leg's angle and the sideways launch speed, so its size counts
// here, while getKickAssDirection reports only its sign.
double directionOf(const Table& r) { return paramNumber(r, DIRECTION, 1); }

void preStartBoot(UserComponent& comp) {
  if (!paramBool(*comp.extraData(), IS_CYCLE, true)) {
    // A boot that holds its draw shows its own leg.
    Node* leg = legOf(comp);
    auto* source = leg && leg->gameObject() ? leg->gameObject()->get<BitmapSource>() : nullptr;
    if (source) source->load(std::string(BITMAPSOURCE_FOLDER) + "boot_g.yaml");
  }
  logInfo("boot on prestart");
}

void startBoot(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* leg = legOf(comp);
  if (directionOf(r) < 0 && leg && leg->gameObject())
    if (auto* sprite = leg->gameObject()->get<Sprite>()) sprite->setFlipHorizontal(true);
  KICK_STATE.set(r, kIdle);
  FACTOR.set(r, 1);
  // A kick released before its first draw-back step launches from the rest angle.
  KICK_ROTATION.set(r, 0);
  logInfo("boot onstart");
}

void drawBack(UserComponent& comp, Table& r) {
  double factor = FACTOR.get(r, 1);
  // While drawing, the timer is the drawn share of a quarter turn: 0.5 gives 45 degrees, and 1 is
  // reached after one second. A factor of -1 runs it backwards.
  double timer = KICK_TIMER.get(r) + FIXED_UPDATE_INTERVAL * factor;
  KICK_TIMER.set(r, timer);
  double angle = timer * kMaxAngle;
  if (paramBool(r, IS_CYCLE, true)) {
    // The angle may pass an end by one step before it turns back.
    if (angle >= kMaxAngle) FACTOR.set(r, -1);
    if (angle <= 0) FACTOR.set(r, 1);
  } else {
    // Only the angle is held at the quarter turn. The timer runs on, which does no harm as
    // endKickAss sets it to 0.
    angle = std::min(angle, kMaxAngle);
  }
  turnLeg(comp, angle * directionOf(r));
  // Stored without the direction, which turnLeg's argument and kickVelocity each apply for
  // themselves.
  KICK_ROTATION.set(r, angle);
}

Vec2 kickVelocity(const Table& r) {
  double rotation = KICK_ROTATION.get(r);
  // Half a draw, about 0.785 radians, gives roughly 196 sideways and -628 vertically. A cycling
  // angle can dip just below 0, and the absolute value keeps the vertical part from turning
  // positive.
  return {rotation * directionOf(r) * kLaunchX, -std::abs(rotation * kLaunchY)};
}

void kick(UserComponent& comp, Table& r) {
  double timer = KICK_TIMER.get(r);
  if (timer < kReleaseTime) {
    timer += FIXED_UPDATE_INTERVAL;
    KICK_TIMER.set(r, timer);
    // The leg returns in proportion to the time: 0.1 of the 0.25 seconds leaves it at 60 percent
    // of the drawn angle. KICK_ROTATION itself must stay unchanged, since the launch still needs
    // it.
    turnLeg(comp, KICK_ROTATION.get(r) * (1 - timer / kReleaseTime) * directionOf(r));
    return;
  }
  // The last swing step may carry the timer past kReleaseTime and the leg slightly past rest, so
  // it is set to exactly 0 here.
  turnLeg(comp, 0);
  pawn_gotostate(get_pawn(PLAYER_GO.raw(r).asGameObject()), ActorState::PASSIVEAIR,
                 kickVelocity(r));
  // Without the return to idle, every later update would launch the hero again.
  KICK_STATE.set(r, kIdle);
  AudioManager::play("HERO_kickass");
}

void updateBoot(UserComponent& comp) {
  Table& r = *comp.extraData();
  switch (KICK_STATE.get(r)) {
    case kDrawing:
      drawBack(comp, r);
      break;
    case kKicking:
      kick(comp, r);
      break;
    default:
      break;
  }
}

UserComponent* bootOf(GameObject* go) { return userComponentOf(go, GAMEPLAY_BOOT_TYPE); }

}  // namespace

void initBootComponent(UserComponent& comp) {
  auto r = Table::make();
  DIRECTION.set(r, 1);
  IS_CYCLE.set(r, true);
  comp.setExtraData(r);
  const BootFunctions& f = boot();
  comp.setUpdateFunction(f.update);
  bindFunctions(comp, {{"onStart", f.start}, {"onPreStart", f.preStart}});
  logInfo("init boot");
}

void beginKickAss(GameObject& go) {
  UserComponent* comp = bootOf(&go);
  if (!comp) return;
  Table& r = *comp->extraData();
  KICK_TIMER.set(r, 0);
  KICK_STATE.set(r, kDrawing);
  PLAYER_GO.clear(r);
  KICK_ROTATION.set(r, 0);  // this kick's angle, not the last one's
}

void endKickAss(GameObject& go, GameObject& hero) {
  UserComponent* comp = bootOf(&go);
  if (!comp) return;
  Table& r = *comp->extraData();
  // The timer now counts seconds of the forward swing, so the draw's value has to be cleared.
  // KICK_ROTATION is left alone because it holds the strength of this kick.
  KICK_STATE.set(r, kKicking);
  KICK_TIMER.set(r, 0);
  PLAYER_GO.set(r, Value(&hero));
}

int getKickAssDirection(GameObject& go) {
  UserComponent* comp = bootOf(&go);
  return comp && directionOf(*comp->extraData()) < 0 ? -1 : 1;
}

void setupBoot() {
  const BootFunctions& f = boot();
  declarePermanents(GAMEPLAY_BOOT_TYPE, {f.update, f.start});
  PlutoPersist::declarePermanent(Value(f.preStart), PERM_BOOT_PRESTART);
  defineComponentFunction("initBootComponent", initBootComponent);
  functions().define(actor::services::BEGIN_KICK_ASS, [](CallArgs a) -> Value {
    if (GameObject* go = arg(a, 0).asGameObject()) beginKickAss(*go);
    return {};
  });
  functions().define(actor::services::END_KICK_ASS, [](CallArgs a) -> Value {
    GameObject* go = arg(a, 0).asGameObject();
    GameObject* hero = arg(a, 1).asGameObject();
    if (go && hero) endKickAss(*go, *hero);
    return {};
  });
  functions().define(actor::services::GET_KICK_ASS_DIRECTION, [](CallArgs a) -> Value {
    GameObject* go = arg(a, 0).asGameObject();
    return Value(go ? getKickAssDirection(*go) : 1);
  });
  // Works from the angle stored so far, so during a draw the answer changes with each update. An
  // object without a boot gives an empty value.
  functions().define("getKickAssVelocity", [](CallArgs a) -> Value {
    UserComponent* comp = bootOf(arg(a, 0).asGameObject());
    if (!comp) return {};
    return Value(actor::makeVec(kickVelocity(*comp->extraData())));
  });
}

}  // namespace quop
