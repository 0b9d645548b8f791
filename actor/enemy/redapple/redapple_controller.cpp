// The red apple's controller: the chase, the air and walk contacts, the ladder ends and the
// controller's row hooks.
#include "actor/enemy/redapple/redapple_controller.h"

#include <functional>
#include <string>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/enemy/enemy_fields.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/enemy/redapple/redapple_pawn.h"
#include "actor/level_services.h"
#include "actor/state_dispatch.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"

namespace quop::actor::enemy::redapple {
const ClassInfo& RedAppleController::classInfoStatic() {
  static const ClassInfo& info = registeredClass<RedAppleController>(
      CLASS_ID, "RedAppleController", &EnemyController::classInfoStatic());
  return info;
}

std::shared_ptr<RedAppleController> redAppleControllerOf(const GameObject& go) {
  return std::dynamic_pointer_cast<RedAppleController>(getController(go));
}

// Null without a component, or when the component's pawn is of another class; the methods below
// test for it before they use the pawn.
std::shared_ptr<RedApplePawn> RedAppleController::pawn() const {
  UserComponent* comp = component();
  return comp ? std::dynamic_pointer_cast<RedApplePawn>(pawnOf(*comp)) : nullptr;
}

// --- The chase.

void RedAppleController::stopChaseSound() {
  Table* r = record();
  if (!r) return;
  Value id = SOUND_ID.get(*r);
  // A chase that got no sound instance has no number here, and then only the flag is cleared. The
  // id itself stays in the record.
  if (id.isNumber()) AudioManager::stop(static_cast<AudioInstanceId>(id.asNumber()));
  PLAYING_SOUND.set(*r, false);
}

void RedAppleController::onSeePlayer(bool seePlayer) {
  auto p = pawn();
  Table* r = record();
  // The gap test runs earlier in the same patrol step and may have begun a leap. Without the state
  // test, a change to WALK from here would end that leap at once, since the table has a row from
  // AIR to WALK.
  if (!p || !r || !isState(getState(), WALK)) return;
  // Walking and chasing are both the state WALK, so the animation tells them apart. As this runs
  // in every patrol step, the comparison keeps the sound and the state change from being repeated
  // while ANIM_RUN is current. The push animations are left alone as long as the hero is not seen.
  int anim = p->getCurrentAnimation();
  if (seePlayer && anim != ANIM_RUN) {
    logInfo("Run into player!");
    auto id = AudioManager::play("ENEMY_RED_chase_" + std::to_string(rng().range(1, 2)));
    // Muted, or not loaded: no instance to stop later.
    SOUND_ID.set(*r, id ? Value(static_cast<double>(*id)) : Value());
    PLAYING_SOUND.set(*r, true);
    // The table's row from WALK to WALK allows this: the state is entered again with another
    // animation as its data.
    gotoState(state(WALK), Value(ANIM_RUN));
  } else if (!seePlayer && anim != ANIM_WALK && anim != ANIM_BEGINPUSH && anim != ANIM_PUSH) {
    logInfo("Idle walking");
    stopChaseSound();
    gotoState(state(WALK), Value(ANIM_WALK));
  }
}

// Of the updates registered for the red apple, only this one patrols; the climbing ones just watch
// for the ladder's end.
void RedAppleController::updateController_walk(UserComponent&, double) { doAI(); }

// --- Contacts.

bool RedAppleController::isLanding(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation) {
  auto p = pawn();
  if (!p || p->filterContactObject(self, other, points, separation)) return false;
  // One point is enough, and a contact without points never lands. For unit normals the limit is
  // 60 degrees from straight down: (0.6, 0.8) gives 0.8 and lands, (1, 0) from a wall gives 0 and
  // does not.
  for (const ContactPoint& c : points)
    if (c.normal.dot({0, 1}) > 0.5) return true;
  return false;
}

void RedAppleController::climb(GameObject& ladder) {
  Node* self = node();
  Node* ladderNode = ladder.node();
  if (!self || !ladderNode) return;
  // Y grows downwards, so the larger y is the lower one: at y 300 with the ladder's node at 200 it
  // climbs up. At equal heights it climbs down. The ladder goes along as the transition's data.
  bool below = worldPositionOf(*self).y > ladderNode->worldPosition().y;
  gotoState(state(below ? CLIMBUP : CLIMBDOWN), Value(&ladder));
}

// Shared by AIR and PASSIVEAIR, whose rows both lead to the two climbs and to WALK. A contact the
// pawn filters out starts neither a climb nor a landing.
void RedAppleController::doBeginContactAir(Fixture& self, Fixture& other, ContactPoints points,
                                           double separation) {
  auto p = pawn();
  if (!p || p->filterContactObject(self, other, points, separation)) return;
  if (other.collisionId() == LADDER_COLLISION_TYPE)
    if (GameObject* ladder = other.gameObject()) climb(*ladder);
  // Refused when a ladder was just taken: no row leads from a climb to WALK.
  if (isLanding(self, other, points, separation)) gotoState(state(WALK));
}

void RedAppleController::beginContact_passiveair(Fixture& self, Fixture& other,
                                                 ContactPoints points, double separation) {
  // This test decides only the log line; doBeginContactAir makes it again for the landing itself.
  if (isLanding(self, other, points, separation)) logInfo("Contact passive air");
  doBeginContactAir(self, other, points, separation);
}

void RedAppleController::presolve_passiveair(Fixture& self, Fixture& other, ContactPoints points,
                                             double separation) {
  // Catches a floor whose contact began before the fall did, or began with a normal too far
  // sideways to land on: no new beginContact comes for it while the touch lasts.
  if (!isLanding(self, other, points, separation)) return;
  logInfo("Presolve passive air");
  gotoState(state(WALK));
}

void RedAppleController::beginContact_air(Fixture& self, Fixture& other, ContactPoints points,
                                          double separation) {
  // Unlike presolve_air, this asks nothing about speed: a contact that begins during the leap can
  // land it even while it rises.
  doBeginContactAir(self, other, points, separation);
}

void RedAppleController::presolve_air(Fixture& self, Fixture& other, ContactPoints points,
                                      double separation) {
  // The floor it leaps from does not end the leap: only a fall lands.
  auto p = pawn();
  // Y grows downwards, so only a positive y speed is a fall; at the very top of the leap, with
  // speed 0, it does not land yet.
  if (!p || !(p->velocity().y > 0) || !isLanding(self, other, points, separation)) return;
  logInfo("Contact air");
  gotoState(state(WALK));
}

void RedAppleController::throwLever(Fixture& leverFixture) {
  GameObject* lever = leverFixture.gameObject();
  auto* sw = lever ? dynamic_cast<UserComponent*>(lever->find(GAMEPLAY_SWITCH_TYPE)) : nullptr;
  auto p = pawn();
  Table* r = record();
  if (!sw || !p || !r) {
    logWarning("Red apple: ", leverFixture.describe(), " is marked a switch but has none");
    return;
  }
  // A lever already on its way is neither toggled again nor recorded, and the red apple stays in
  // WALK.
  if (services::isSwtichMoving(*sw)) return;
  logInfo("Contact switch!");
  // Kept in the record until controllerEndSwitch clears it.
  TOGGLING_SWITCH.set(*r, Value(lever));
  services::toggleSwitch(leverFixture);
  // Still the state before this throw: a lever changes it when it arrives.
  bool on = services::getSwitchState(*sw);
  bool right = p->getWalkingDirection() > 0;
  // The first animation serves a lever that was on when facing right, or off when facing left; the
  // other two cases take the second.
  gotoState(state(SWITCH), Value(on == right ? ANIM_TOGGLESWITCH1 : ANIM_TOGGLESWITCH2));
}

// EnemyController::beginContact dispatches here first and kills the hero afterwards, so ATTACK is
// already requested when he dies.
void RedAppleController::beginContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                           double separation) {
  auto p = pawn();
  Table* r = record();
  if (!p || !r) return;
  bool kept = !p->filterContactObject(self, other, points, separation);
  int id = other.collisionId();
  if (kept && id == SWITCH_COLLISION_TYPE) {
    throwLever(other);
    return;
  }
  if (kept && id == HOLDSWITCH_COLLISION_TYPE) {
    if (GameObject* holdSwitch = other.gameObject()) {
      services::beginHoldSwitch(*holdSwitch, p->getWalkingDirection());
      gotoState(state(HOLDSWITCH), Value(holdSwitch));
      // controllerEndHoldSwitch reads this to let go of the same switch when HOLDSWITCH is left.
      HOLD_SWITCH_OBJECT.set(*r, Value(holdSwitch));
    }
    return;
  }
  if (kept && id == LADDER_COLLISION_TYPE)
    if (GameObject* ladder = other.gameObject()) climb(*ladder);
  // The hero is an actor, so always filtered: this test does not ask the filter.
  if (id == PLAYER_COLLISION_TYPE) {
    logInfo("Contact player!");
    // Must happen here: onSeePlayer, which otherwise ends the chase sound, does nothing outside
    // WALK.
    stopChaseSound();
    playSound("ENEMY_RED_attack_1");
    gotoState(state(ATTACK));
  }
}

// --- Ladders.

void RedAppleController::leaveLadderAtEnd(bool up) {
  auto p = pawn();
  Node* self = node();
  GameObject* go = gameObject();
  TablePtr touched = p ? p->getContactingFixtures() : nullptr;
  if (!self || !go || !touched) return;
  Fixture* box = findFixtureByTag(*go, 0);
  double y = worldPositionOf(*self).y;
  // Without a box the node's own position is measured against the ladder's ends.
  double h = box ? box->halfHeight() : 0;
  for (const Value& v : touched->listValues()) {
    auto* ladder = v.asComponentOf<Fixture>();
    Node* ladderNode = ladder ? ladder->node() : nullptr;
    if (!ladderNode || ladder->collisionId() != LADDER_COLLISION_TYPE) continue;
    logInfo("Check ladder...");
    double Y = ladderNode->worldPosition().y, H = ladder->halfHeight();
    // With a ladder at Y 200, H 100 and a box of h 33, climbing up ends once y is below 67 (y + 33
    // above the top at 100), and climbing down once y exceeds 267 (past the bottom at 300).
    // Exactly at an end it climbs on.
    if (up ? y + h < Y - H : y + h > Y + H) {
      logInfo(up ? "Climb up over, passive air" : "Climb down over, passive air");
      auto stopVertical = Table::make();
      VEC_Y.set(*stopVertical, 0);
      gotoState(state(PASSIVEAIR), Value(stopVertical));
      // One ladder left behind is enough. Going on could request the fall again for the next
      // ladder, which the row from PASSIVEAIR to itself would accept.
      return;
    }
  }
}

void RedAppleController::updateController_climbup(UserComponent&, double) {
  leaveLadderAtEnd(true);
}

void RedAppleController::updateController_climbdown(UserComponent&, double) {
  leaveLadderAtEnd(false);
}

// The climbs get updates but no contact methods, so touching a floor or another ladder on the way
// changes nothing here. ATTACK, SWITCH, HOLDSWITCH and DEAD get no methods at all.
void RedAppleController::registerStateMethods() {
  const ClassInfo& c = classInfoStatic();
  addStateMethod(c, "beginContact", PASSIVEAIR, &RedAppleController::beginContact_passiveair);
  addStateMethod(c, "presolve", PASSIVEAIR, &RedAppleController::presolve_passiveair);
  addStateMethod(c, "beginContact", AIR, &RedAppleController::beginContact_air);
  addStateMethod(c, "presolve", AIR, &RedAppleController::presolve_air);
  addStateMethod(c, "updateController", WALK, &RedAppleController::updateController_walk);
  addStateMethod(c, "beginContact", WALK, &RedAppleController::beginContact_walk);
  addStateMethod(c, "updateController", CLIMBUP, &RedAppleController::updateController_climbup);
  addStateMethod(c, "updateController", CLIMBDOWN, &RedAppleController::updateController_climbdown);
}

// --- Row hooks.

namespace {

using ControllerHook = std::function<void(RedApplePawn&, Table& record, const Value& data)>;

// Wraps a row hook as a package function whose arguments are the game object and the transition's
// data. The hook is skipped when the object has no red apple pawn or the pawn has no record, so
// hooks can use both without testing.
void hook(std::string_view name, ControllerHook fn) {
  definePackageFunction(PACKAGE, name, [fn = std::move(fn)](CallArgs args) -> Value {
    GameObject* go = arg(args, 0).asGameObject();
    auto p = go ? redApplePawnOf(*go) : nullptr;
    if (Table* r = p ? p->record() : nullptr) fn(*p, *r, arg(args, 1));
    return {};
  });
}

}  // namespace

// The names must match those in redAppleStateRows. setupRedApple calls this before it builds the
// state table, so the functions exist when the names are resolved.
void defineControllerHooks() {
  hook("controllerBeginSwitch", [](RedApplePawn& p, Table&, const Value&) { p.standStill(); });
  hook("controllerEndSwitch", [](RedApplePawn& p, Table& r, const Value&) {
    p.setVelocityManualIntegration(false);
    TOGGLING_SWITCH.clear(r);
  });
  // Let go at last, which for the red apple is at its death.
  hook("controllerEndHoldSwitch", [](RedApplePawn&, Table& r, const Value&) {
    if (GameObject* held = HOLD_SWITCH_OBJECT.get(r).asGameObject()) services::endHoldSwitch(*held);
  });
  // These two do nothing, but the rows into PASSIVEAIR name them, so they are defined as well.
  hook("controllerBeginPassiveAir", [](RedApplePawn&, Table&, const Value&) {});
  hook("controllerEndPassiveAir", [](RedApplePawn&, Table&, const Value&) {});
}

}  // namespace quop::actor::enemy::redapple
