#include "mechanics/hammer.h"

#include <cmath>
#include <memory>
#include <string>

#include "actor/actor_interface.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/execution.h"
#include "core/user_component_types.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "level/arbiter_records.h"
#include "mechanics/level_object.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace hammer_fields;

namespace {

constexpr double kDustShown = 0.35;  // seconds the dust of a strike stays

void startHammer(UserComponent& comp);
void updateHammer(UserComponent& comp);
void hammerTriggerOn(UserComponent& comp);
void hammerTriggerOff(UserComponent& comp);
void determineSmash(Fixture& own, Fixture& other, ContactPoints points, double);

struct HammerFunctions {
  const Function* start = defineComponentFunction("Hammer.start", startHammer);
  const Function* update = defineComponentFunction("Hammer.update", updateHammer);
  ContactHandler beginContact = defineContactHandler("Hammer.onBeginContact", determineSmash);
  // Kept for the levels that name it; the start installs no pre-solve, so that the kill
  // test runs only when a contact begins.
  PreSolveHandler presolve = definePreSolveHandler(
      "Hammer.onPresolveContact", [](Fixture& own, Fixture& other, ContactPoints p, double s) {
        determineSmash(own, other, p, s);
        return false;
      });
  const Function* triggerOn = defineComponentFunction("Hammer.onTriggerOn", hammerTriggerOn);
  const Function* triggerOff = defineComponentFunction("Hammer.onTriggerOff", hammerTriggerOff);
  const Function* lockedArt =
      defineComponentFunction("Hammer.changeToLockedAnimation", [](UserComponent& comp) {
        if (Node* n = comp.node()) showLockedArtInTree(*n, false);
      });
  const Function* unlockedArt =
      defineComponentFunction("Hammer.changeToUnlockedAnimation", [](UserComponent& comp) {
        if (Node* n = comp.node()) showLockedArtInTree(*n, true);
      });
  ContactHandler smash = defineContactHandler("Hammer.determineSmash", determineSmash);
};
const HammerFunctions& hammer() {
  static const HammerFunctions f;
  return f;
}

// The dust of one strike: a fresh copy of the prefab, shown in the current scene under the
// head for a moment. A dust that cannot be loaded is left out; the strike goes on.
void raiseDust(Node& hammerNode, double length) {
  std::string file = std::string(PREFAB_FOLDER) + "hammer_dust.prefab";
  LoadedImage loaded = PlutoPersist::load({}, file);
  if (!loaded || !loaded.node) {
    logWarning("Hammer dust not shown: ", file,
               loaded.error.empty() ? std::string(" cannot be read") : ": " + loaded.error);
    return;
  }
  Handle<Node> scene(director().currentScene());
  Handle<Node> dust(loaded.node.get());
  auto pending = std::make_shared<std::unique_ptr<Node>>(std::move(loaded.node));
  Handle<Node> head(&hammerNode);
  auto show = [pending, scene, head, length] {
    if (!*pending || !scene || !head) return;
    double r = head->localToWorldRotation(0);
    Vec2 e{std::sin(-r), std::cos(-r)};
    Node* d = scene->addChild(std::move(*pending));
    d->setPosition(head->worldPosition() + e * (length / 2));
    if (Transform* t = d->transform()) t->setRotation(r);
    if (GameObject* go = d->gameObject())
      if (auto* emitter = go->get<ParticleEmitter>()) emitter->setPaused(false);
  };
  // Left to the old scene when the level changed meanwhile: it goes with that scene.
  auto take = [scene, dust] {
    if (scene && dust && dust->parent() == scene.get()) dust->release();
  };
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<CallbackExecution>(nullptr, show),
                             std::make_unique<WaitExecution>(nullptr, kDustShown),
                             std::make_unique<CallbackExecution>(nullptr, take))));
}

void impact(UserComponent& comp, Table& r) {
  Node* n = comp.node();
  std::string sound = "MECNIC_HAMMER_hit_" + std::to_string(rng().range(1, 4));
  AudioManager::play3d(sound, n ? n->transform() : nullptr);
  if (n) raiseDust(*n, paramNumber(r, LENGTH, 130));
  PLAYED_EFFECT.set(r, true);
}

// Places the head for the cycle clock: rise against its axis, wait at the top, slam back to
// the struck position, then one impact step that restarts the clock.
void runCycle(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* n = comp.node();
  if (!n) return;
  double t = paramNumber(r, ELAPSED_TIME), c = paramNumber(r, COOLDOWN_TIME, 1.25),
         w = paramNumber(r, IDLE_TIME, 2), a = paramNumber(r, ATTACK_TIME, 0.25),
         L = paramNumber(r, LENGTH, 130);
  double offset = 0, velocity = 0;
  if (t < c) {
    offset = -(t / c) * L;
    velocity = -L / c;
    PLAYED_EFFECT.set(r, false);
  } else if (t < c + w) {
    offset = -L;
  } else if (t < c + w + a) {
    offset = -(1 - (t - c - w) / a) * L;
    velocity = L / a;
  } else {
    setFieldValue(r, ELAPSED_TIME, 0.0);
    if (!PLAYED_EFFECT.get(r)) impact(comp, r);
  }
  VELOCITY_Y.set(r, velocity);
  double theta = n->transform() ? n->transform()->rotation() : 0;
  Vec2 axis{std::sin(-theta), std::cos(-theta)};
  n->setPosition(Vec2{INIT_X.get(r), INIT_Y.get(r)} + axis * offset);
}

void startHammer(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  VELOCITY_Y.set(r, 0);
  PLAYED_EFFECT.set(r, false);
  auto& fixture =
      requireComponent<Fixture>(comp, "No physics fixture present, hammer cannot work.");
  setBeginContact(fixture, hammer().beginContact);
  Node* n = comp.node();
  Vec2 at = n ? n->position() : Vec2{};
  INIT_X.set(r, at.x);
  INIT_Y.set(r, at.y);
  BODY.set(r, Value(comp.gameObject()->get<Body>()));
  runCycle(comp);  // at the phase's place from the first frame
}

void updateHammer(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  if (NEED_TRIGGER.get(r) && !TRIGGERED.get(r)) return;  // frozen where it is
  setFieldValue(r, ELAPSED_TIME, paramNumber(r, ELAPSED_TIME) + FIXED_UPDATE_INTERVAL);
  runCycle(comp);
}

void hammerTriggerOn(UserComponent& comp) {
  TRIGGERED.set(comp.extraData(), true);
  if (Node* n = comp.node()) showLockedArtInTree(*n, true);
}

void hammerTriggerOff(UserComponent& comp) {
  TRIGGERED.set(comp.extraData(), false);
  if (Node* n = comp.node()) showLockedArtInTree(*n, false);
}

// Kills a pawn that the slamming head strikes from above (the contact normal, from the head
// into the pawn, points down the screen whatever the hammer's rotation).
void determineSmash(Fixture& own, Fixture& other, ContactPoints points, double) {
  PawnHandle pawn = get_pawn(other.gameObject());
  if (!pawn) return;
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_HAMMER_TYPE);
  if (!comp) return;
  guardBrokenData("Hammer kill test", [&] {
    requireComponent<Body>(*comp, "Body not found, internal error!");
    if (!(VELOCITY_Y.get(comp->extraData()) > 0)) return;
    for (const ContactPoint& p : points) {
      if (p.normal.y > 0) {
        arbiter_records::deadFromHammer();
        pawn_die(pawn);
        return;
      }
    }
  });
}

}  // namespace

void initHammerComponent(UserComponent& comp) {
  auto r = Table::make();
  setParameter(*r, ATTACK_TIME, numberParameter(0.25, 0.1));
  setParameter(*r, COOLDOWN_TIME, numberParameter(1.25, 0.1));
  setParameter(*r, IDLE_TIME, numberParameter(2, 0.1));
  setParameter(*r, ELAPSED_TIME, numberParameter(0, 0.1));
  LENGTH.set(r, 130);
  STARTED.set(r, false);
  NEED_TRIGGER.set(r, false);
  TRIGGERED.set(r, false);
  SOUND_TYPE.set(r, 1);
  comp.setExtraData(r);
  const HammerFunctions& f = hammer();
  bindFunctions(comp, {{"onStart", f.start},
                       {"onUpdate", f.update},
                       {"onTriggerOn", f.triggerOn},
                       {"onTriggerOff", f.triggerOff}});
}

void setupHammer() {
  const HammerFunctions& f = hammer();
  declarePermanents(GAMEPLAY_HAMMER_TYPE,
                    {f.start, f.update, f.beginContact.function, f.presolve.function, f.triggerOn,
                     f.triggerOff, f.lockedArt, f.unlockedArt, f.smash.function});
  defineComponentFunction("initHammerComponent", initHammerComponent);
}

}  // namespace quop
