/*
 * Swings a chain as one pendulum whose state lives in the record of the segment that caught the
 * hero. The contact handler sets the speed, the engaged hero and his hold, and pauses his pawn;
 * the fixed-step update then moves the chain and carries him until the tap is let go and he is
 * thrown. With nobody engaged the update returns at once, so a released rope stays in its last
 * pose. Start must run first, since it measures the segment and hooks the contact.
 */
#include "mechanics/rope.h"

#include <cmath>
#include <vector>

#include "actor/actor_interface.h"
#include "actor/actor_record.h"
#include "actor/player/player_controller.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/legacy_pawn.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace rope_fields;

namespace {

constexpr const char* kNoFixture = "No fixture, rope cannot proceed.";

void startRope(UserComponent& comp);
void endRope(UserComponent& comp);
void updateRope(UserComponent& comp);
void ropeContact(Fixture& own, Fixture& other, ContactPoints, double);

struct RopeFunctions {
  const Function* start = defineComponentFunction("Rope.start", startRope);
  const Function* end = defineComponentFunction("Rope.end", endRope);
  const Function* update = defineComponentFunction("Rope.update", updateRope);
  ContactHandler contact = defineContactHandler("Rope.onBeginContact", ropeContact);
};
const RopeFunctions& rope() {
  static const RopeFunctions f;
  return f;
}

void startRope(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  ANGULAR_VELOCITY.set(r, 0);
  ENGAGED.clear(r);
  ATTACH_OFFSET.set(r, actor::makeVec({0, 0}));
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  setBeginContact(fixture, rope().contact);
  // The full height of the segment's fixture, used as the distance from one segment to the next: a
  // half-height of 25 gives 50.
  ROPE_LENGTH.set(r, 2 * fixture.halfHeight());
}

void endRope(UserComponent& comp) {
  requireComponent<Fixture>(comp, kNoFixture).setBeginContact({});
}

void ropeContact(Fixture& own, Fixture& other, ContactPoints, double) {
  // The hero's body only: his sensors and everything else pass by.
  if (!actor::player::isRealPlayerFixture(other)) return;
  GameObject* hero = other.gameObject();
  auto pawn = legacy::getPawn(hero);
  // A hero already hanging is paused: a second segment does not take him.
  if (!pawn || pawn->isPaused()) return;
  if (!playerControllerIsHolding(hero)) return;
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_ROPE_TYPE);
  Node* segment = comp ? comp->node() : nullptr;
  Node* heroNode = hero->node();
  if (!segment || !heroNode) return;
  Table& r = *comp->extraData();
  // A hero with no sideways speed swings the rope the negative way: an x velocity of 0 gives -2.5.
  ANGULAR_VELOCITY.set(r, pawn->velocity().x > 0 ? INIT_ANGULAR_VELOCITY : -INIT_ANGULAR_VELOCITY);
  ENGAGED.set(r, Value(hero));
  pawn->changeAction(DANGLING);
  pawn->pause(true);
  ATTACH_OFFSET.set(r, actor::makeVec(heroNode->worldPosition() - segment->worldPosition()));
  logInfo("Engage rope! ", own.gameObject()->describe());
}

// This segment and the segments above it, up to the first node without a rope.
std::vector<Node*> chainAbove(Node& segment) {
  std::vector<Node*> chain;
  for (Node* n = &segment; n && userComponentOf(n->gameObject(), GAMEPLAY_ROPE_TYPE);
       n = n->parent())
    chain.push_back(n);
  return chain;
}

void updateRope(UserComponent& comp) {
  Table& r = *comp.extraData();
  GameObject* hero = ENGAGED.raw(r).asGameObject();
  Node* segment = comp.node();
  if (!STARTED.get(r) || !hero || !segment) return;
  constexpr double dt = FIXED_UPDATE_INTERVAL;
  double angle = ANGLE.get(r);
  double speed = ANGULAR_VELOCITY.get(r);
  double accel = paramNumber(r, ANGULAR_ACCELERATION, INIT_ANGULAR_ACCELERATION);
  // The pull towards 0 has the same strength at every angle. After a catch at angle 0 with 2.5
  // rad/s and an acceleration of 3, the swing reaches about 2.5 * 2.5 / (2 * 3) = 1.04 rad.
  speed += angle > 0 ? -accel * dt : accel * dt;
  angle += speed * dt;
  ANGULAR_VELOCITY.set(r, speed);
  ANGLE.set(r, angle);

  // Every segment of the chain takes the same pose: the caught one's length, its share of
  // the angle.
  std::vector<Node*> chain = chainAbove(*segment);
  double n = static_cast<double>(chain.size());
  // The chain contains at least this segment, so n is at least 1. Turns add up from parent to
  // child: with three segments and 0.6 rad, phi is 0.2, and a length of 50 puts each at about
  // (9.9, 49.0) from its parent, turned by -0.4. Segments below the caught one get no pose here
  // and follow as children.
  double phi = angle / n;
  double length = ROPE_LENGTH.get(r);
  for (Node* s : chain)
    if (Transform* t = s->transform()) {
      t->setPosition({std::sin(phi) * length, std::cos(phi) * length});
      t->setRotation(-2 * phi);
    }

  Node* heroNode = hero->node();
  if (heroNode) {
    // Read after the chain has its new pose; read earlier, it would leave the hero one step behind
    // his segment.
    double rot = segment->localToWorldRotation(0);
    Vec2 at = segment->worldPosition() + rotateVec2(readVec(r, ATTACH_OFFSET), rot);
    // The hero is a child of the level: his parent's space is the world.
    if (Node* level = heroNode->parent()) at = level->worldToLocal(at);
    heroNode->setPosition(at);
    if (Transform* t = heroNode->transform()) t->setRotation(rot);
  }

  if (playerControllerIsHolding(hero)) return;
  if (auto pawn = legacy::getPawn(hero)) {
    pawn->pause(false);
    pawn->changeAction(JUMP);
    // The throw grows with the length of chain above him: speed 2, length 50 and three segments
    // give 300, and at 0.5 rad he leaves with about (263, -144), which is forward and up, since y
    // grows downwards.
    double s = speed * length * n;
    pawn->setVelocity(std::cos(angle) * s, -std::sin(angle) * s);
  }
  ENGAGED.clear(r);
}

}  // namespace

void initRopeComponent(UserComponent& comp) {
  auto record = Table::make();
  STARTED.set(record, false);
  ANGULAR_ACCELERATION.set(record, INIT_ANGULAR_ACCELERATION);
  ANGULAR_VELOCITY.set(record, 0);
  ANGLE.set(record, 0);
  ROPE_LENGTH.set(record, 0);
  ATTACH_OFFSET.set(record, actor::makeVec({0, 0}));
  comp.setExtraData(record);
  comp.setFunction("onStart", rope().start);
  comp.setFunction("onEnd", rope().end);
  comp.setFunction("onUpdate", rope().update);
}

void setupRope() {
  const RopeFunctions& f = rope();
  // Stored levels name these by the numbers the rope has always had, whatever order the
  // modules are set up in.
  int64_t id = PERM_FIRST_SEQUENTIAL;
  // The order of this list is the numbering. The push plate's ids start at PERM_FIRST_SEQUENTIAL +
  // 4, right after these four, so a fifth entry would take its first one.
  for (const Function* fn : {f.start, f.end, f.update, f.contact.function})
    PlutoPersist::declarePermanent(Value(fn), id++);
  defineComponentFunction("initRopeComponent", initRopeComponent);
}

}  // namespace quop
