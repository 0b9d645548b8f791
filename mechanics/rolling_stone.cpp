/*
 * Drives the stone from its fixture's contacts, with no update function of its own. Begin and
 * pre-solve measure the body's speed to crush pawns, and pre-solve also switches dust and rumble;
 * begin and end time the hero's ride. What the handlers share lies in the component's record: the
 * sound's flag and instance, the pause flag and the ride flag. Init must make that record first;
 * start then fills in the body and flags, installs the handlers and binds pause, resume and end.
 */
#include "mechanics/rolling_stone.h"

#include <cmath>

#include "actor/actor_interface.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "level/arbiter_records.h"
#include "level/game_arbiter.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace rolling_stone_fields;

namespace {

constexpr double kFast = 100;        // units per second: crushing, dust and rumble
constexpr double kRideToEarn = 4.0;  // seconds of a ride that earns the achievement
constexpr const char* kNoBody = "Body not found, internal error!";

UserComponent* stoneOf(const Fixture& f) {
  return userComponentOf(f.gameObject(), GAMEPLAY_ROLLINGSTONE_TYPE);
}

Body& stoneBody(UserComponent& stone) { return requireComponent<Body>(stone, kNoBody); }

// A pawn level with or below the stone's centre that the stone moves into fast dies; a
// rider, above the centre, never does.
void determineSmash(Fixture& own, Fixture& other, ContactPoints points) {
  UserComponent* stone = stoneOf(own);
  GameObject* go = other.gameObject();
  if (!stone || !go || !get_pawn(go) || isAdditionalSensor(other.tag())) return;
  Body& body = stoneBody(*stone);
  Node* pawnNode = go->node();
  if (!pawnNode || points.empty()) return;
  // `u` points from the stone's centre to the pawn and y grows downwards, so u.y is negative for a
  // rider. Only the speed along the first contact's normal counts: a stone at 120 straight along
  // it gives 120 and kills, while the same stone at 45 degrees to it gives about 85 and does not.
  Vec2 u = normalize(pawnNode->worldPosition() - body.position());
  if (u.y >= 0 && body.linearVelocity().dot(points[0].normal) > kFast) smashPawn(*go);
}

// Dust at every contact point, against the motion, and the rumble while the stone is fast.
// A stone without an emitter does neither.
void playParticleEffect(Fixture& own, ContactPoints points) {
  UserComponent* stone = stoneOf(own);
  GameObject* go = own.gameObject();
  auto* emitter = go ? go->get<ParticleEmitter>() : nullptr;
  if (!stone || !emitter) return;
  Vec2 v = stoneBody(*stone).linearVelocity();
  // A slow contact switches the sound off again, so the rumble follows the speed as long as the
  // stone touches something. In free flight there is no pre-solve, and the sound stays as it was.
  if (v.length() > kFast) {
    double against = std::atan2(-v.y, -v.x);
    for (const ContactPoint& p : points)
      emitter->emitToward(own.node()->worldToLocal(p.position), against);
    playRollingStoneSound(*stone);
  } else {
    stopRollingStoneSound(*stone);
  }
}

// The ride: the hero's body on the stone starts the shared stopwatch; leaving after more
// than four seconds earns the achievement. Contacts while paused are passed over.
void rideBegins(Fixture& own, Fixture& other) {
  UserComponent* stone = stoneOf(own);
  if (!stone || other.collisionId() != PLAYER_COLLISION_TYPE) return;
  Table& r = *stone->extraData();
  if (IS_PAUSED.get(r)) return;
  IS_PLAYER_ON_ME.set(r, true);
  // Each accepted touch of the hero starts the time anew, so short rides do not add up: 3 s and
  // then 2 s earn nothing.
  GameArbiter::restartTimer(false);
}

void rideEnds(Fixture& own, Fixture& other) {
  UserComponent* stone = stoneOf(own);
  if (!stone || other.collisionId() != PLAYER_COLLISION_TYPE) return;
  Table& r = *stone->extraData();
  if (!IS_PLAYER_ON_ME.get(r) || IS_PAUSED.get(r)) return;
  // The test is strict, so exactly 4 s is not enough. Clearing the flag on success keeps a further
  // end contact from reporting again before a new ride begins.
  if (GameArbiter::GetDiffTime() > kRideToEarn) {
    arbiter_records::updateAchievement("ingame_1007", 100);
    IS_PLAYER_ON_ME.set(r, false);
  }
}

void onBegin(Fixture& own, Fixture& other, ContactPoints points, double) {
  guardBrokenData("Rolling stone", [&] { determineSmash(own, other, points); });
  rideBegins(own, other);
}

bool onPresolve(Fixture& own, Fixture& other, ContactPoints points, double) {
  guardBrokenData("Rolling stone", [&] {
    determineSmash(own, other, points);
    playParticleEffect(own, points);
  });
  return false;
}

void onEnd(Fixture& own, Fixture& other, ContactPoints, double) { rideEnds(own, other); }

void startRolling(UserComponent& comp);

void pauseRollingStone(UserComponent& comp) {
  // This also clears `playedSound`; were it left set, the sound start in resumeRollingStone would
  // return at once and the stone would stay silent.
  stopRollingStoneSound(comp);
  IS_PAUSED.set(comp.extraData(), true);
}

// The rumble comes back with play; a stone without an emitter never has its rumble switched
// by its contacts, so it stays quiet. The stone is woken so that its contacts settle the
// sound of a stone at rest.
void resumeRollingStone(UserComponent& comp) {
  GameObject* go = comp.gameObject();
  if (go && go->get<ParticleEmitter>()) playRollingStoneSound(comp);
  IS_PAUSED.set(comp.extraData(), false);
  if (Body* body = go ? go->get<Body>() : nullptr; body && body->enabled()) body->setAwake(true);
}

struct StoneFunctions {
  const Function* start = defineComponentFunction("RollingStone.start", startRolling);
  const Function* action = defineComponentFunction("RollingStone.onAction", [](UserComponent& c) {
    // The body noted by startRolling comes first; the object's own is used when the record has
    // none, as before start has run.
    Body* body = BODY.raw(c.extraData()).asComponentOf<Body>();
    if (!body && c.gameObject()) body = c.gameObject()->get<Body>();
    if (body) body->setEnabled(true);
  });
  ContactHandler beginContact = defineContactHandler("RollingStone.onBeginContact", onBegin);
  PreSolveHandler presolve = definePreSolveHandler("RollingStone.onPresolveContact", onPresolve);
  ContactHandler particles = defineContactHandler(
      "RollingStone.playParticleEffect", [](Fixture& own, Fixture&, ContactPoints p, double) {
        guardBrokenData("Rolling stone", [&] { playParticleEffect(own, p); });
      });
  ContactHandler smash = defineContactHandler(
      "RollingStone.determineSmash", [](Fixture& own, Fixture& other, ContactPoints p, double) {
        guardBrokenData("Rolling stone", [&] { determineSmash(own, other, p); });
      });
  // The roll sound loops, so ending the stone has to stop it or it would play on.
  const Function* end = defineComponentFunction("RollingStone.end", stopRollingStoneSound);
  const Function* pause = defineComponentFunction("RollingStone.pause", pauseRollingStone);
  const Function* resume = defineComponentFunction("RollingStone.resume", resumeRollingStone);
};
// Built on the first call and kept for the rest of the run, so the names are registered once
// however often init or setup asks.
const StoneFunctions& stone() {
  static const StoneFunctions f;
  return f;
}

void startRolling(UserComponent& comp) {
  auto& body = requireComponent<Body>(comp, "No physics body attached, rolling stone will fail.");
  auto& fixture =
      requireComponent<Fixture>(comp, "No physics fixture attached, rolling stone will fail.");
  Table& r = *comp.extraData();
  // A record without `initActive` counts as active, so only an explicit false leaves the stone
  // hanging until onAction enables the body.
  body.setEnabled(paramBool(r, INIT_ACTIVE, true));
  BODY.set(r, Value(&body));
  // Init leaves these two flags unset and the contact handlers read them, so they are filled
  // before the handlers go in.
  PLAYED_SOUND.set(r, false);
  IS_PAUSED.set(r, false);
  clearContacts(fixture);
  rollingstone_install_physics(fixture);
  const StoneFunctions& f = stone();
  bindFunctions(comp, {{"onEnd", f.end}, {"onPause", f.pause}, {"onResume", f.resume}});
}

}  // namespace

void initRollingStoneComponent(UserComponent& comp) {
  auto r = Table::make();
  INIT_ACTIVE.set(r, true);
  STARTED.set(r, false);
  comp.setExtraData(r);
  bindFunctions(comp, {{"onAction", stone().action}, {"onStart", stone().start}});
}

void rollingstone_install_physics(Fixture& f) {
  f.setBeginContact(onBegin);
  f.setPreSolve(onPresolve);
  f.setEndContact(onEnd);
}

void smashPawn(GameObject& go) { pawn_die(get_pawn(&go)); }

void playRollingStoneSound(UserComponent& comp) {
  Table& r = *comp.extraData();
  // Pre-solve asks for the sound on each fast contact step; this test keeps one loop from being
  // laid over another.
  if (PLAYED_SOUND.get(r)) return;
  Node* n = comp.node();
  auto id = AudioManager::play3d("MECNIC_ROCK_roll_1", n ? n->transform() : nullptr, true);
  if (id)
    SOUND_ID.set(r, static_cast<double>(*id));
  else
    SOUND_ID.clear(r);
  // Set even when no instance came back, so a muted stone does not ask again on every step; it
  // tries anew only after the next stop.
  PLAYED_SOUND.set(r, true);
}

void stopRollingStoneSound(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!PLAYED_SOUND.get(r)) return;
  // Muted, the start gave no instance: nothing to stop.
  if (Value id = SOUND_ID.raw(r); id.isNumber()) AudioManager::stop(id.asInt());
  SOUND_ID.clear(r);
  PLAYED_SOUND.set(r, false);
}

void setupRollingStone() {
  const StoneFunctions& f = stone();
  declarePermanents(GAMEPLAY_ROLLINGSTONE_TYPE,
                    {f.start, f.action, f.beginContact.function, f.presolve.function,
                     f.particles.function, f.smash.function, f.end, f.pause});
  PlutoPersist::declarePermanent(Value(f.resume), PERM_ROLLINGSTONE_RESUME);
  defineComponentFunction("initRollingStoneComponent", initRollingStoneComponent);
  functions().define("smashPawn", [](CallArgs a) -> Value {
    if (GameObject* go = arg(a, 0).asGameObject()) smashPawn(*go);
    return {};
  });
  defineComponentFunction("playRollingStoneSound", playRollingStoneSound);
  defineComponentFunction("stopRollingStoneSound", stopRollingStoneSound);
  // Turns a function on two fixtures into one that can be called by name; a call whose arguments
  // are not both fixtures does nothing. `fn` is captured by copy because the returned lambda
  // outlives this call.
  auto ride = [](void (*fn)(Fixture&, Fixture&)) {
    return [fn](CallArgs a) -> Value {
      auto* own = arg(a, 0).asComponentOf<Fixture>();
      auto* other = arg(a, 1).asComponentOf<Fixture>();
      if (own && other) fn(*own, *other);
      return {};
    };
  };
  functions().define("onBeginContactRollingStoneForAchievement", ride(rideBegins));
  functions().define("onEndContactRollingStoneForAchievement", ride(rideEnds));
  functions().define("rollingstone_install_physics", [](CallArgs a) -> Value {
    if (auto* f = arg(a, 0).asComponentOf<Fixture>()) rollingstone_install_physics(*f);
    return {};
  });
}

}  // namespace quop
