/*
 * Turns rays cast ahead of the enemy into patrol decisions. doAI reads the record's knobs and runs
 * the check methods, which cast through castAhead and answer with a flipped walking direction, a
 * change of state or the value handed to onSeePlayer. The sight and obstacle tests look past the
 * same levers and actors, while the gap test takes any hit as floor. Contacts and changes of
 * facing arrive from outside the patrol step.
 */
#include "actor/enemy/enemy_controller.h"

#include <cmath>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/enemy/enemy_fields.h"
#include "actor/pawn.h"
#include "actor/player/player_controller.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::actor::enemy {
namespace {

// How far below the node's origin the gap ray ends, and how far above it the eyes are.
constexpr double kGapDepth = 90;
// Y grows downwards, so checkPlayer negates this: a node at y 100 looks along y 80.
constexpr double kEyeHeight = 20;

bool isLever(const GameObject* go) { return go && go->find(GAMEPLAY_SWITCH_TYPE); }
bool isActor(const GameObject* go) { return go && pawnGetType(*go) != 0; }

}  // namespace

bool knobFlag(const Table& record, std::string_view key, bool fallback) {
  Value v = record.get(key);
  if (v.isBool()) return v.asBool();
  if (v.isNumber()) return v.asNumber() != 0;
  return fallback;
}

// NaN and infinity give the fallback too, which keeps them out of box sizes and ray ends.
double knobNumber(const Table& record, std::string_view key, double fallback) {
  Value v = record.get(key);
  return v.isNumber() && std::isfinite(v.asNumber()) ? v.asNumber() : fallback;
}

bool heroInSight(const std::vector<RayHit>& hits) {
  for (const RayHit& hit : hits) {
    Fixture* f = hit.fixture.get();
    if (!f || f->isSensor()) continue;
    GameObject* go = f->gameObject();
    if (go && go->find(GAMEPLAY_PLAYER_TYPE)) {
      // A hero fixture that fails this test neither counts nor hides: the search goes on behind
      // it. Hits of sensor, lever, hero's body give true; wall, hero's body give false.
      if (player::isRealPlayerFixture(*f)) return true;
      continue;
    }
    if (isLever(go) || isActor(go)) continue;
    // Nearest first: the hero behind this is hidden.
    return false;
  }
  return false;
}

Fixture* firstBlocker(const std::vector<RayHit>& hits) {
  for (const RayHit& hit : hits) {
    Fixture* f = hit.fixture.get();
    if (!f || f->isSensor()) continue;
    GameObject* go = f->gameObject();
    // A fixture without a game object blocks, because both tests are false for null.
    if (!isLever(go) && !isActor(go)) return f;
  }
  return nullptr;
}

const ClassInfo& EnemyController::classInfoStatic() {
  static const ClassInfo& info =
      registeredClass<EnemyController>(CLASS_ID, "EnemyController", &Controller::classInfoStatic());
  return info;
}

void EnemyController::onDirectionChange(UserComponent& comp, int direction) {
  GameObject* go = comp.gameObject();
  Fixture* box = go ? go->get<Fixture>() : nullptr;
  if (!box) return;
  const Table& r = *comp.extraData();
  // Only x follows the facing: offsets 13 and 11 with direction -1 put the centre at (-13, 11).
  box->setBox(knobNumber(r, ACTOR_WIDTH), knobNumber(r, ACTOR_HEIGHT),
              {direction * knobNumber(r, BASE_COLL_OFFSET_X), knobNumber(r, BASE_COLL_OFFSET_Y)});
}

void EnemyController::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation) {
  Controller::beginContact(self, other, points, separation);
  if (other.collisionId() != PLAYER_COLLISION_TYPE) return;
  // The two bodies do not push each other, but the touch kills.
  if (GameObject* go = other.gameObject())
    if (auto hero = getPawn(*go)) hero->dieAttack();
}

std::vector<RayHit> EnemyController::castAhead(Vec2 from, Vec2 to) const {
  Node* n = node();
  if (!n) return {};
  UserComponent* comp = component();
  auto pawn = comp ? pawnOf(*comp) : nullptr;
  // Without a pawn the ray looks right. From a node at (100, 200) facing left, the offsets (0,
  // -20) and (300, -20) give a ray from (100, 180) to (-200, 180).
  double d = pawn ? pawn->getWalkingDirection() : 1;
  Vec2 at = n->worldPosition();
  GameObject* go = gameObject();
  RayCastFilter filter;
  filter.skipBody = go ? go->get<Body>() : nullptr;
  return physicsWorld().rayCast({at.x + from.x * d, at.y + from.y}, {at.x + to.x * d, at.y + to.y},
                                filter);
}

void EnemyController::doAI() {
  UserComponent* comp = component();
  if (!comp) return;
  const TablePtr record = comp->extraData();
  if (knobFlag(*record, TRAP_SENSITIVE)) checkTrap();
  bool seePlayer = knobFlag(*record, PLAYER_SENSITIVE) && checkPlayer();
  onSeePlayer(seePlayer);
  if (!seePlayer && knobFlag(*record, COLLISION_SENSITIVE)) checkCollision();
}

void EnemyController::checkTrap() {
  UserComponent* comp = component();
  if (!comp) return;
  const Table& r = *comp->extraData();
  // The ray slants down from the node's origin: with a collision sight of 50 it ends 50 ahead and
  // 90 below.
  if (!castAhead({0, 0}, {knobNumber(r, COLLISION_SIGHT_SETTING), kGapDepth}).empty()) return;
  logInfo("Trap in the way!");
  // Turning wins when both knobs are on; with neither, the state and direction stay as they are.
  if (knobFlag(r, AVOID_TRAP)) {
    if (auto pawn = pawnOf(*comp)) pawn->flipWalkingDirection();
  } else if (knobFlag(r, LEAP_OF_FAITH)) {
    gotoState(state(AIR));
  }
}

bool EnemyController::checkPlayer() {
  UserComponent* comp = component();
  if (!comp) return false;
  double sight = knobNumber(*comp->extraData(), PATROL_SIGHT_SETTING);
  return heroInSight(castAhead({0, -kEyeHeight}, {sight, -kEyeHeight}));
}

void EnemyController::checkCollision() {
  UserComponent* comp = component();
  if (!comp) return;
  const Table& r = *comp->extraData();
  if (!firstBlocker(castAhead({0, 0}, {knobNumber(r, COLLISION_SIGHT_SETTING), 0}))) return;
  if (knobFlag(r, AVOID_COLLISION))
    if (auto pawn = pawnOf(*comp)) pawn->flipWalkingDirection();
}

}  // namespace quop::actor::enemy
