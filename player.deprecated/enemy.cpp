/*
 * Steers enemies by turning ray hits and contacts into requests to their pawn. Each update looks
 * for a gap, the hero and an obstacle, in that order, and the sighting decides whether the
 * obstacle test runs at all. Constructors write the switches and distances into the component's
 * record, where the tests read them, so a derived controller changes behaviour by overwriting
 * fields after its base has run. The pineapple does this to turn the tests off, and adds two
 * timers that lead to a thrown banana.
 */
#include "player.deprecated/enemy.h"

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "player.deprecated/player_controller.h"

namespace quop::legacy_actor {

using namespace pawn_fields;
using namespace enemy_fields;
using namespace pineapple_fields;
using namespace player_fields;

namespace {

bool has(const GameObject* go, int type) { return go && go->find(type); }

bool heroOrBumper(const Fixture& other) {
  GameObject* go = other.gameObject();
  return has(go, GAMEPLAY_PLAYER_TYPE) || has(go, GAMEPLAY_BUMPER_TYPE);
}

ActionState actionOf(const Table& r) { return static_cast<ActionState>(ACTION_STATE.get(r)); }

bool startedAndAlive(const Table& r) { return STARTED.get(r) && ALIVE.get(r); }

}  // namespace

// --- EnemyController.

const ClassInfo& EnemyController::classInfoStatic() {
  static const ClassInfo info =
      unregisteredClass("EnemyController", &Controller::classInfoStatic());
  return info;
}

// These are defaults: a derived constructor runs later and may replace them.
EnemyController::EnemyController(UserComponent& comp) : Controller(comp) {
  Table& r = *comp.extraData();
  AVOID_TRAP.set(r, true);
  AVOID_COLLISION.set(r, true);
  COLLISION_SIGHT.set(r, 50);
  PATROL_SIGHT.set(r, 300);
  STOP_WHEN_IDLE.set(r, false);
  LAST_SAW_PLAYER.set(r, false);
  PLAYER_SENSITIVE.set(r, true);
  TRAP_SENSITIVE.set(r, true);
  COLLISION_SENSITIVE.set(r, true);
}

void EnemyController::startController(UserComponent& comp) {
  Controller::startController(comp);
  // Starting from "not seen" makes the first sighting count as a change, so the enemy starts to
  // run.
  LAST_SAW_PLAYER.set(*comp.extraData(), false);
}

void EnemyController::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation) {
  Controller::beginContact(self, other, points, separation);
  Table* r = record();
  GameObject* go = gameObject();
  GameObject* heroObject = other.gameObject();
  if (!r || !go || !heroObject || !isRealPlayerFixture(other) || !ALIVE.get(*r)) return;
  // A hero without the flag counts as hidden.
  UserComponent* hero = heroComponent(*heroObject);
  Value inBush = hero ? IN_BUSH.raw(*hero->extraData()) : Value();
  // Only a stored false lets the attack go on; a missing component, a value that is no boolean and
  // true all end here.
  if (!inBush.isBool() || inBush.asBool()) return;
  logInfo("Contact player!");
  if (auto pawn = pawnOf(*component())) pawn->changeAction(*go, ATTACK);
  Node* heroNode = heroObject->node();
  Node* own = go->node();
  // The side of the attack needs both positions, so without either node the hero is not killed,
  // though the enemy has already been asked to attack.
  if (!heroNode || !own) return;
  // The side comes from world x alone, not from anyone's facing: hero at 90 and enemy at 100 gives
  // the front death, equal positions give the back one.
  if (heroNode->worldPosition().x < own->worldPosition().x)
    pawnDieAttackFront(*heroObject);
  else
    pawnDieAttackBack(*heroObject);
}

void EnemyController::updateController(UserComponent& comp) {
  Controller::updateController(comp);
  Table& r = *comp.extraData();
  if (!startedAndAlive(r)) return;
  ActionState now = actionOf(r);
  // In these two states the enemy may be far above the ground, where the ray would find nothing
  // and report a gap on every step.
  if (TRAP_SENSITIVE.get(r) && now != FALLING && now != BOUNCEAWAY) gapTest(comp);
  // With the switch off no ray is cast and the hero counts as unseen, which also leaves the
  // obstacle test free to run.
  bool seen = PLAYER_SENSITIVE.get(r) && sightTest(comp);
  // Only a change of sight asks for an action. The new value is stored even if the pawn refuses,
  // so the request is made once per change.
  if (seen != LAST_SAW_PLAYER.get(r)) {
    LAST_SAW_PLAYER.set(r, seen);
    ActionState idle = STOP_WHEN_IDLE.get(r) ? STANDING : WALKING;
    if (auto pawn = pawnOf(comp))
      if (GameObject* go = comp.gameObject()) pawn->changeAction(*go, seen ? RUNNING : idle);
  }
  // A chasing enemy runs on past obstacles.
  if (!seen && COLLISION_SENSITIVE.get(r)) obstacleTest(comp);
}

// Mirrors x by the walking direction: an actor at x 200 facing left with `to.x` 50 gets a ray
// ending at 150. Without a node or component the result is empty, just as when the ray hits
// nothing.
std::vector<RayHit> EnemyController::castAhead(Vec2 from, Vec2 to) const {
  Node* n = node();
  UserComponent* comp = component();
  if (!n || !comp) return {};
  double d = pawnGetWalkingDirection(*comp);
  Vec2 at = n->worldPosition();
  return physicsWorld().rayCast({at.x + from.x * d, at.y + from.y}, {at.x + to.x * d, at.y + to.y});
}

// The ray slants from the centre to a point ahead and below, by default 50 along and 90 down, so
// it meets the floor before the enemy reaches an edge.
void EnemyController::gapTest(UserComponent& comp) {
  Table& r = *comp.extraData();
  // Any fixture at all, a sensor too, counts as ground.
  if (!castAhead({0, 0}, {COLLISION_SIGHT.get(r), GAP_RAY_DEPTH}).empty()) return;
  logInfo("Trap in the way!");
  auto pawn = pawnOf(comp);
  if (!pawn) return;
  // Turning round takes precedence over leaping; with both fields off the enemy simply walks on.
  if (AVOID_TRAP.get(r))
    pawn->flipWalkingDirection(comp);
  else if (LEAP_OF_FAITH.get(r))
    pawn->act(JUMP);
}

bool EnemyController::sightTest(UserComponent& comp) {
  double sight = PATROL_SIGHT.get(*comp.extraData());
  bool seen = false;
  // The eye offset is negative because y grows downwards; the ray is level and by default 300
  // long.
  for (const RayHit& hit : castAhead({0, -EYE_HEIGHT}, {sight, -EYE_HEIGHT})) {
    Fixture* f = hit.fixture.get();
    if (!f) continue;
    GameObject* go = f->gameObject();
    if (has(go, GAMEPLAY_PLAYER_TYPE)) {
      // His sensors are seen through; his body is seen, and what lies behind him does not
      // hide him.
      if (isRealPlayerFixture(*f)) {
        seen = true;
        debugLine("I gotta you! Player!");
      }
      continue;
    }
    if (has(go, GAMEPLAY_SWITCH_TYPE) || f->tag() == EXPLOSION_SENSOR_TYPE) continue;
    break;  // nearest first: anything else hides what lies behind it
  }
  return seen;
}

// Looks along a level ray at centre height. Sensors, switches and objects with a non-zero pawn
// type are passed over; the first other hit is the obstacle, however many lie behind it.
void EnemyController::obstacleTest(UserComponent& comp) {
  Table& r = *comp.extraData();
  bool obstacle = false;
  for (const RayHit& hit : castAhead({0, 0}, {COLLISION_SIGHT.get(r), 0})) {
    Fixture* f = hit.fixture.get();
    if (!f) continue;
    if (f->isSensor()) {
      debugLine("I will not collide with a sensor");
      continue;
    }
    GameObject* go = f->gameObject();
    if (has(go, GAMEPLAY_SWITCH_TYPE) || (go && pawnGetType(*go) != 0)) {
      debugLine("Ignored");
      continue;
    }
    debugLine("I will collide with something! GOD!");
    obstacle = true;
    break;
  }
  if (obstacle && AVOID_COLLISION.get(r))
    if (auto pawn = pawnOf(comp)) pawn->flipWalkingDirection(comp);
}

// --- EnemyPawn.

const ClassInfo& EnemyPawn::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("EnemyPawn", &Pawn::classInfoStatic());
  return info;
}

// Begin and end filter by the same test. If they differed, the base could be told of an end whose
// beginning it never saw.
void EnemyPawn::beginContact(Fixture& self, Fixture& other, ContactPoints points,
                             double separation) {
  if (!heroOrBumper(other)) Pawn::beginContact(self, other, points, separation);
}

void EnemyPawn::endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  if (!heroOrBumper(other)) Pawn::endContact(self, other, points, separation);
}

bool EnemyPawn::presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) {
  // For the hero and bumpers the base is not asked at all, so its presolve has no effect on the
  // record for them.
  return heroOrBumper(other) || Pawn::presolve(self, other, points, separation);
}

// --- The pineapple.

const ClassInfo& PineappleController::classInfoStatic() {
  static const ClassInfo info =
      unregisteredClass("PineappleController", &EnemyController::classInfoStatic());
  return info;
}

PineappleController::PineappleController(UserComponent& comp) : EnemyController(comp) {
  Table& r = *comp.extraData();
  FREQUENCY.set(r, PINEAPPLE_FREQUENCY);
  // The enemy constructor has just switched these on, so they must be cleared after it. With all
  // three off, the inherited update casts no rays and requests no action.
  PLAYER_SENSITIVE.set(r, false);
  COLLISION_SENSITIVE.set(r, false);
  TRAP_SENSITIVE.set(r, false);
}

void PineappleController::startController(UserComponent& comp) {
  EnemyController::startController(comp);
  Table& r = *comp.extraData();
  // Counting from zero means the first attack comes only after a full period.
  TIMER.set(r, 0);
  ATTACK_SIM_TIMER.set(r, 0);
  ATTACKED.set(r, false);
}

// Alternates between waiting and attacking. TIMER runs while waiting; past `frequency` it requests
// ATTACK. During ATTACK the second timer runs instead, and ATTACKED limits the throw to one banana
// per attack.
void PineappleController::updateController(UserComponent& comp) {
  EnemyController::updateController(comp);
  Table& r = *comp.extraData();
  if (!startedAndAlive(r)) return;
  if (actionOf(r) == ATTACK) {
    ATTACK_SIM_TIMER.set(r, ATTACK_SIM_TIMER.get(r) + FIXED_UPDATE_INTERVAL);
    if (ATTACK_SIM_TIMER.get(r) > PINEAPPLE_EJECT_TIME && !ATTACKED.get(r)) {
      ejectBanana(comp);
      ATTACKED.set(r, true);
    }
    // TIMER stands still during the attack, so the time between attacks is the frequency plus the
    // length of the attack.
    return;
  }
  TIMER.set(r, TIMER.get(r) + FIXED_UPDATE_INTERVAL);
  if (TIMER.get(r) <= FREQUENCY.get(r)) return;
  debugLine("SEE! Banana!");
  // Both attack fields are cleared before the request, so the next attack measures its throw from
  // zero.
  ATTACK_SIM_TIMER.set(r, 0);
  ATTACKED.set(r, false);
  if (auto pawn = pawnOf(comp)) pawn->act(ATTACK);
  // Cleared even when the pawn refuses the attack, which then waits another full period.
  TIMER.set(r, 0);
}

const ClassInfo& PineapplePawn::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("PineapplePawn", &EnemyPawn::classInfoStatic());
  return info;
}

void PineapplePawn::startPawn(UserComponent& comp) {
  EnemyPawn::startPawn(comp);
  // Must follow the base's start, which sets WALKING as the ground action.
  ON_GROUND_ACTION.set(*comp.extraData(), STANDING);
}

// Returns null, with nothing created, when there is no current scene or the pineapple has no node.
Node* ejectBanana(UserComponent& pineapple) {
  Node* scene = director().currentScene();
  GameObject* own = pineapple.gameObject();
  Node* ownNode = own ? own->node() : nullptr;
  if (!scene || !ownNode) return nullptr;
  Node* banana = scene->addChild(Node::create("banana"));
  GameObject& go = *banana->gameObject();
  auto* sprite = go.add<Sprite>();
  go.add<BitmapSource>()->load(BANANA_DESCRIPTION);
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  // The box is cut from the picture's size, so the picture has to be loaded first.
  Vec2 size = sprite->contentSize();
  go.add<Fixture>(body)->setBox(0.7 * size.x, 0.5 * size.y);
  const Sprite* ownSprite = own->get<Sprite>();
  // A pineapple 100 wide facing left gives 0.4 * 100 * -1 = -40; without a sprite the banana
  // starts at its centre.
  double ahead =
      0.4 * (ownSprite ? ownSprite->contentSize().x : 0) * pawnGetWalkingDirection(pineapple);
  // The two nodes may have different parents, so the point goes through world coordinates.
  banana->setPosition(scene->worldToLocal(ownNode->localToWorld({ahead, 0})));
  if (auto* sound = own->get<AudioSource>()) sound->play();
  return banana;
}

}  // namespace quop::legacy_actor
