// The earlier pawn's record, start, action states and their rules, motion step and facing.
#include "player.deprecated/pawn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "player.deprecated/controller.h"

namespace quop::legacy_actor {

using namespace pawn_fields;

namespace {

// These states are the way out of DANGLING and ATTACK when most other changes are refused.
bool isDeath(ActionState s) {
  return s == SMASHDIE || s == SPIKEDIE || s == ATTACKFRONTDIE || s == ATTACKBACKDIE;
}

bool isOneOf(ActionState s, std::initializer_list<ActionState> states) {
  return std::find(states.begin(), states.end(), s) != states.end();
}

ActionState actionOf(const Table& r) { return static_cast<ActionState>(ACTION_STATE.get(r)); }

// A draw of 0.5 gives 4.5 seconds.
double newIdleTime() { return 3 + 3 * rng().uniform(); }

// --- Entry effects of the base class, one per state that has any.
void enterWalking(Table& r) {
  // Vertical speed is kept, so a change of gait does not disturb a fall. A record without a
  // direction counts as facing right.
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {WALK_SPEED.get(r) * DIRECTION.get(r, 1), v.y});
}
void enterRunning(Table& r) {
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {RUN_SPEED.get(r) * DIRECTION.get(r, 1), v.y});
}
void enterRising(Table& r) {
  // Upwards is negative y. The speed is set, not added, so a second jump rises as fast as the
  // first whatever the pawn was doing.
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {v.x, -JUMP_SPEED.get(r)});
}
// Limits what is left of a rise: with a remainder of 50, a speed of -200 becomes -50, while a
// downward 30 stays as it is.
void enterFalling(Table& r) {
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {v.x, std::max(v.y, -PAWN_JUMP_SPEED_REMAINDER)});
}
// Clearing ALIVE closes both ways of changing the action, so a death state stays until the flag is
// set again, as startPawn does.
void enterDeath(Table& r) {
  setVec(r, VELOCITY, {0, 0});
  ALIVE.set(r, false);
}
void enterStanding(Table& r) {
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {0, v.y});
  IDLE_TIMER.set(r, newIdleTime());
}
void enterClimbUp(Table& r) { setVec(r, VELOCITY, {0, -PAWN_CLIMB_SPEED}); }
void enterClimbDown(Table& r) { setVec(r, VELOCITY, {0, PAWN_CLIMB_SPEED}); }
void enterAttack(Table& r) {
  Vec2 v = vec(r, VELOCITY);
  setVec(r, VELOCITY, {0, v.y});
}

using EntryEffect = void (*)(Table&);
// Indexed by state. States not listed, such as TRAMPLE or DANGLING, keep a null entry, which
// actionTransition skips; a new state with an entry effect needs its own line here.
constexpr std::array<EntryEffect, legacy::ACTION_STATE_COUNT> kEntryEffects = [] {
  std::array<EntryEffect, legacy::ACTION_STATE_COUNT> t{};
  t[WALKING] = enterWalking;
  t[JUMP] = enterRising;
  t[FALLING] = enterFalling;
  t[SMASHDIE] = enterDeath;
  t[SPIKEDIE] = enterDeath;
  t[RUNNING] = enterRunning;
  t[STANDING] = enterStanding;
  t[ATTACKFRONTDIE] = enterDeath;
  t[ATTACKBACKDIE] = enterDeath;
  t[CLIMBUP] = enterClimbUp;
  t[CLIMBDOWN] = enterClimbDown;
  t[ATTACK] = enterAttack;
  t[JUMPFALLING] = enterFalling;
  t[REJUMP] = enterRising;
  t[BUMPERJUMP] = enterRising;
  return t;
}();

}  // namespace

const ClassInfo& Pawn::classInfoStatic() {
  static const ClassInfo info = unregisteredClass("Pawn", nullptr);
  return info;
}

// Fills the fields that hold before a start; STARTED stays false so that updatePawn does not move
// the pawn yet. The contact lists are created here and not in startPawn, so a restart does not
// forget fixtures already touched.
Pawn::Pawn(UserComponent& comp, const std::vector<std::string>& animationSet) : Part(comp) {
  Table& r = *comp.extraData();
  ALIVE.set(r, true);
  STARTED.set(r, false);
  CONTACTING_FIXTURES.set(r, Table::make());
  CONTACTS.set(r, Table::make());
  auto set = Table::make();
  for (const std::string& name : animationSet) set->push(Value(name));
  ANIMATION_SET.set(r, set);
  WALK_SPEED.set(r, PAWN_WALK_SPEED);
  RUN_SPEED.set(r, PAWN_RUN_SPEED);
  JUMP_SPEED.set(r, PAWN_JUMP_SPEED);
  HOLD_WALK_SPEED.set(r, PAWN_HOLDWALK_SPEED);
  DEBUG_DRAW.set(r, false);
}

// Gives the pawn kept in the record, which is the object whose overrides apply.
std::shared_ptr<Pawn> Pawn::self() const {
  UserComponent* comp = component();
  return comp ? pawnOf(*comp) : nullptr;
}

void Pawn::startPawn(UserComponent& comp) {
  Table& r = *comp.extraData();
  ALIVE.set(r, true);
  STARTED.set(r, true);
  setVec(r, VELOCITY, {0, 0});
  setVec(r, VELOCITY_IMPULSE, {0, 0});
  // No real action is current yet, so the first request is not dropped as a repeat.
  ACTION_STATE.set(r, INVALID);
  PAUSE.set(r, false);
  ON_GROUND_ACTION.set(r, WALKING);
  FALLING_TIMER.set(r, 0);
  TRAMPLE_TIMER.set(r, 0);
  IDLE_TIMER.set(r, 0);
  GameObject* go = comp.gameObject();
  if (!go) return;
  // Once per start: a second start must not make every animation end count twice.
  go->removeMessageHandlers(MSG_ANIMATION_END, comp.type());
  comp.setFunction("pawnAnimationEnd", boundFunction("pawnAnimationEnd", &pawnAnimationEnd));
  go->addMessageHandler(MSG_ANIMATION_END, comp.type(), "pawnAnimationEnd");
  const Sprite* sprite = go->get<Sprite>();
  // The sprite's flip decides the starting direction. applyDirection comes last because it calls
  // the controller, which may read the record.
  DIRECTION.set(r, sprite && sprite->flippedHorizontally() ? -1 : 1);
  applyDirection(comp);
}

// --- Action states.

void Pawn::act(ActionState state) {
  if (GameObject* go = gameObject()) changeAction(*go, state);
}

// Acts on the pawn of `go`, not on this object. Requests are dropped for a dead pawn, for the
// state already current and for a transition the pawn's own rule forbids.
void Pawn::changeAction(GameObject& go, ActionState state) {
  UserComponent* comp = actorComponent(go);
  std::shared_ptr<Pawn> pawn = comp ? pawnOf(*comp) : nullptr;
  if (!pawn) return;
  Table& r = *comp->extraData();
  if (!ALIVE.get(r)) return;
  if (actionOf(r) == state) return;
  if (!pawn->isActionTransitionAllowed(*comp, state)) return;
  pawn->enterAction(*comp, state);
}

// Skips the repeat test and the transition rule but still refuses the dead. Forcing the current
// state runs its entry effect and loads its animation again.
void Pawn::forceChangeAction(GameObject& go, ActionState state) {
  UserComponent* comp = actorComponent(go);
  std::shared_ptr<Pawn> pawn = comp ? pawnOf(*comp) : nullptr;
  if (!pawn || !ALIVE.get(*comp->extraData())) return;
  pawn->enterAction(*comp, state);
}

// The state is stored last, so an overriding actionTransition can still read the one being left.
void Pawn::enterAction(UserComponent& comp, ActionState state) {
  actionTransition(comp, state);
  debugLine(concat("actionState is ", static_cast<int>(state)));
  loadAnimation(state);
  ACTION_STATE.set(*comp.extraData(), state);
}

// Later rules replace earlier ones: DANGLING permits a jump even if the fall timer has just
// forbidden it, and ATTACK has the last word. BOUNCEAWAY returns before all of them and so
// interrupts even an attack.
bool Pawn::isActionTransitionAllowed(UserComponent& comp, ActionState next) {
  const Table& r = *comp.extraData();
  ActionState now = actionOf(r);
  if (next == BOUNCEAWAY) return true;
  bool allowed = true;
  // The timer leaves a short grace after losing the ground: after one unsupported step it equals
  // the interval and a jump is still allowed, after two it is refused.
  if (next == JUMP &&
      (FALLING_TIMER.get(r) > FIXED_UPDATE_INTERVAL || isOneOf(now, {BOUNCEAWAY, JUMP, FALLING})))
    allowed = false;
  if (next == REJUMP && now == FALLING) allowed = false;
  if (now == DANGLING) allowed = next == JUMP || isDeath(next);
  if (now == ATTACK) allowed = isDeath(next);
  return allowed;
}

void Pawn::actionTransition(UserComponent& comp, ActionState state) {
  // The state is used as an array index below, so values outside the table must stop here.
  if (state < 0 || state >= legacy::ACTION_STATE_COUNT) return;
  if (EntryEffect effect = kEntryEffects[state]) effect(*comp.extraData());
}

void Pawn::changeActionToFitCircumstance(UserComponent& comp) {
  Table& r = *comp.extraData();
  // An empty contact list means nothing carries the pawn. The request goes through the usual
  // rules, so it may be refused.
  act(listEmpty(r, CONTACTING_FIXTURES) ? FALLING
                                        : static_cast<ActionState>(ON_GROUND_ACTION.get(r)));
}

void Pawn::forceChangeActionToFitCircumstance(UserComponent& comp) {
  Table& r = *comp.extraData();
  GameObject* go = comp.gameObject();
  if (!go) return;
  forceChangeAction(*go, listEmpty(r, CONTACTING_FIXTURES)
                             ? FALLING
                             : static_cast<ActionState>(ON_GROUND_ACTION.get(r)));
}

// --- Motion.

void Pawn::updatePawn(UserComponent& comp) {
  // One fixed step: velocity first, then the support test, then the move, so that the move uses
  // this step's gravity and any action just entered.
  Table& r = *comp.extraData();
  if (!STARTED.get(r) || PAUSE.get(r)) {
    // A paused or unstarted pawn skips its timers and motion, but its body must still be held
    // against the world's gravity.
    holdBodyOnNode(false);
    return;
  }
  bool moved = false;
  if (ALIVE.get(r)) {
    if (auto pawn = self()) pawn->updateVelocity(comp);
    supportStep(r, actionOf(r));
    // The state is read afresh, since the support step may have changed it.
    if (actionOf(r) == TRAMPLE) {
      TRAMPLE_TIMER.set(r, TRAMPLE_TIMER.get(r) + FIXED_UPDATE_INTERVAL);
      if (TRAMPLE_TIMER.get(r) > PAWN_TRAMPLE_TIME) {
        // A trampling pawn bounces up by itself once the time has passed.
        act(REJUMP);
        TRAMPLE_TIMER.set(r, 0);
      }
    }
    if (Transform* t = transform()) {
      // Velocity {100, 0} with impulse {50, 0} over a step of 0.02 s moves the pawn 3 units to the
      // right.
      t->setPosition(t->position() +
                     (vec(r, VELOCITY) + vec(r, VELOCITY_IMPULSE)) * FIXED_UPDATE_INTERVAL);
      moved = true;
    }
    // On the ground an impulse lasts one step; in these airborne states it is kept and carries the
    // pawn on every step.
    if (!isOneOf(actionOf(r), {JUMP, FALLING, JUMPFALLING, REJUMP}))
      setVec(r, VELOCITY_IMPULSE, {0, 0});
    if (actionOf(r) == STANDING) idleStep(r);
  }
  // Keeps the actor upright, dead or alive, whatever rotation its node has picked up.
  if (Transform* t = transform()) t->setRotation(0);
  // enterDeath only writes the record. The body is switched off here, in the update, where the
  // physics step is not running.
  if (!ALIVE.get(r)) {
    if (GameObject* go = gameObject())
      if (Body* body = go->get<Body>()) body->setEnabled(false);
  }
  holdBodyOnNode(moved);
}

// Requires a short unbroken time without contact before FALLING, so a brief gap between fixtures
// does not interrupt walking. Rising, touching anything or already falling clears the timer, which
// the jump rule reads as well.
void Pawn::supportStep(Table& r, ActionState state) {
  bool unsupported = vec(r, VELOCITY).y >= 0 && listEmpty(r, CONTACTING_FIXTURES) &&
                     state != FALLING && state != JUMPFALLING;
  if (!unsupported) {
    FALLING_TIMER.set(r, 0);
    return;
  }
  FALLING_TIMER.set(r, FALLING_TIMER.get(r) + FIXED_UPDATE_INTERVAL);
  if (FALLING_TIMER.get(r) > PAWN_FALL_DELAY) {
    act(FALLING);
    FALLING_TIMER.set(r, 0);
  }
}

void Pawn::idleStep(Table& r) {
  IDLE_TIMER.set(r, IDLE_TIMER.get(r) - FIXED_UPDATE_INTERVAL);
  if (IDLE_TIMER.get(r) >= 0) return;
  // Only the animation changes; the action stays STANDING, so the timer keeps running towards the
  // next idle animation.
  loadAnimation(rng().uniform() > 0.5 ? IDLE_1 : IDLE_2);
  IDLE_TIMER.set(r, newIdleTime());
}

// The pawn moves the actor itself: its dynamic body only follows the node. Where the pawn
// did not move it this step, the node is placed where it is, so that the world's own gravity
// never drags the body (and the node after it) away.
void Pawn::holdBodyOnNode(bool moved) {
  GameObject* go = gameObject();
  Body* body = go ? go->get<Body>() : nullptr;
  // A disabled body, such as that of a dead pawn, needs no holding.
  if (!body || !body->enabled()) return;
  if (!moved)
    if (Transform* t = transform()) t->setPosition(t->position());
  // Left-over speed would let the next physics step move the body on top of the pawn's own motion.
  body->setLinearVelocity({0, 0});
  body->setAngularVelocity(0);
}

void Pawn::updateVelocity(UserComponent& comp) {
  Table& r = *comp.extraData();
  Vec2 v = vec(r, VELOCITY);
  // Downward speed grows faster than upward speed shrinks. With gravity 1000, multiplier 2 and a
  // step of 0.02, a speed of 10 becomes 50, while -10 becomes 10.
  double gravity = v.y > 0 ? PAWN_GRAVITY * PAWN_GRAVITY_MULTIPLIER : PAWN_GRAVITY;
  setVec(r, VELOCITY, {v.x, v.y + FIXED_UPDATE_INTERVAL * gravity});
}

void Pawn::setVelocity(double x, double y) {
  if (Table* r = record()) setVec(*r, VELOCITY, {x, y});
}

TablePtr Pawn::getVelocity() const {
  Table* r = record();
  return r ? list(*r, VELOCITY) : nullptr;
}

void Pawn::addVelocityImpulse(Vec2 impulse) {
  // The new impulse takes the place of the stored one: {50, 0} followed by {20, 0} leaves {20, 0}.
  if (Table* r = record()) setVec(*r, VELOCITY_IMPULSE, impulse);
}

void Pawn::pause(bool isPause) {
  // Velocity and timers stay in the record, so motion resumes where it stopped.
  if (Table* r = record()) PAUSE.set(*r, isPause);
}

bool Pawn::isPaused() const {
  Table* r = record();
  return r && PAUSE.get(*r);
}

// --- Facing.

void Pawn::setWalkingDirection(UserComponent& comp, int direction) {
  Table& r = *comp.extraData();
  // Zero counts as right.
  int d = direction < 0 ? -1 : 1;
  DIRECTION.set(r, d);
  Vec2 v = vec(r, VELOCITY), i = vec(r, VELOCITY_IMPULSE);
  // The absolute value makes the call repeatable: -120 with direction 1 becomes 120, and a second
  // call changes nothing.
  setVec(r, VELOCITY, {std::abs(v.x) * d, v.y});
  setVec(r, VELOCITY_IMPULSE, {std::abs(i.x) * d, i.y});
  applyDirection(comp);
}

void Pawn::flipWalkingDirection(UserComponent& comp) {
  Table& r = *comp.extraData();
  DIRECTION.set(r, DIRECTION.get(r, 1) < 0 ? 1 : -1);
  Vec2 v = vec(r, VELOCITY), i = vec(r, VELOCITY_IMPULSE);
  // The sign is reversed rather than matched to the direction, so two flips restore the earlier
  // motion.
  setVec(r, VELOCITY, {-v.x, v.y});
  setVec(r, VELOCITY_IMPULSE, {-i.x, i.y});
  applyDirection(comp);
}

// Passes the record's direction on to the sprite and then to the controller, so callers must store
// the direction and velocities first.
void Pawn::applyDirection(UserComponent& comp) {
  int d = DIRECTION.get(*comp.extraData(), 1) < 0 ? -1 : 1;
  if (GameObject* go = comp.gameObject())
    if (Sprite* sprite = go->get<Sprite>()) sprite->setFlipHorizontal(d < 0);
  if (auto controller = controllerOf(comp)) controller->onDirectionChange(comp, d);
}

}  // namespace quop::legacy_actor
