// The red apple's pawn: start, deaths, stars and the per-state methods.
#include "actor/enemy/redapple/redapple_pawn.h"

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_sound.h"
#include "actor/enemy/enemy_controller.h"
#include "actor/enemy/redapple/redapple.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/state_dispatch.h"
#include "core/helpers.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop::actor::enemy::redapple {

const ClassInfo& RedApplePawn::classInfoStatic() {
  // The static reference makes the registration run once, on the first call; later calls return
  // the same class info.
  static const ClassInfo& info =
      registeredClass<RedApplePawn>(CLASS_ID, "RedApplePawn", &EnemyPawn::classInfoStatic());
  return info;
}

// Null when the object's pawn is of another class, so callers must test the result.
std::shared_ptr<RedApplePawn> redApplePawnOf(const GameObject& go) {
  return std::dynamic_pointer_cast<RedApplePawn>(getPawn(go));
}

void RedApplePawn::startPawn(UserComponent& comp) {
  EnemyPawn::startPawn(comp);
  logInfo("RedApplePawn start!");
}

void RedApplePawn::showAnimation(int animState) {
  changeAnimation(animState, getAnimFilename(animState));
}

// Answers the fallback when the pawn has no record as well as when the field does not hold a
// fitting number.
double RedApplePawn::knob(const Field<double>& field, double fallback) const {
  Table* r = record();
  return r ? knobNumber(*r, field, fallback) : fallback;
}

// --- Deaths and stars.

void RedApplePawn::die(int standingAnimation) {
  // A second deadly hit ends here, so the sound and the change to DEAD happen once.
  if (!isAlive()) return;
  playSound("ENEMY_RED_die_1");
  // The animation travels as the argument of the new state. Floating overrides the caller's
  // choice, so a spike met in the air still gives the popping death.
  gotoState(state(DEAD), Value(isFloating() ? ANIM_DEAD_POP : standingAnimation));
}

void RedApplePawn::dieSmash() {
  if (isInvincible()) return;
  if (isAlive()) logInfo("RedApplePawn:dieSmash");
  // Names Pawn's version directly, which bypasses any override in EnemyPawn. It runs before die(),
  // which does nothing if the pawn no longer counts as alive by then.
  Pawn::dieSmash();
  die(ANIM_DEAD_SMASH);
}

// Takes the same steps as dieSmash: the invincibility test, Pawn's own part, then die() with the
// animation for a standing red apple.
void RedApplePawn::dieSpike() {
  if (isInvincible()) return;
  Pawn::dieSpike();
  die(ANIM_DEAD_SPIKE);
}

void RedApplePawn::takeStar(UserComponent& starComponent) {
  EnemyPawn::takeStar(starComponent);
  playSound("ENEMY_RED_gotstar_1");
}

// --- Per-state methods.

void RedApplePawn::animationEnd_walk(UserComponent&) {
  // Pushing has a lead-in that hands over to the lasting animation when it ends. Other animations
  // ending in WALK change nothing.
  if (getCurrentAnimation() == ANIM_BEGINPUSH) showAnimation(ANIM_PUSH);
}

// One touched solid fixture, on whatever side, is enough to stay in WALK. A missing contact table
// counts as touching nothing and leads to PASSIVEAIR.
void RedApplePawn::updatePawn_walk(UserComponent&, double) {
  // Nothing but sensors underfoot (or nothing at all): it walked off an edge.
  if (TablePtr touched = getContactingFixtures())
    for (const Value& f : touched->listValues())
      if (auto* fixture = f.asComponentOf<Fixture>(); fixture && !fixture->isSensor()) return;
  gotoState(state(PASSIVEAIR));
}

void RedApplePawn::beginContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                     double separation) {
  if (isPush(self, other, points, separation)) showAnimation(ANIM_BEGINPUSH);
}

// Catches a contact that was no push when it began but has become one since. The early return
// keeps a push already shown from starting its lead-in again.
void RedApplePawn::presolve_walk(Fixture& self, Fixture& other, ContactPoints points,
                                 double separation) {
  int anim = getCurrentAnimation();
  if (anim == ANIM_BEGINPUSH || anim == ANIM_PUSH) return;
  if (isPush(self, other, points, separation)) showAnimation(ANIM_BEGINPUSH);
}

// Goes back to the walk only from a push, and only when the body let go of is dynamic. Losing
// touch with a static floor piece or a filtered object while pushing leaves the push animation
// running.
void RedApplePawn::endContact_walk(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation) {
  int anim = getCurrentAnimation();
  if (anim != ANIM_BEGINPUSH && anim != ANIM_PUSH) return;
  if (filterContactObject(self, other, points, separation)) return;
  Body* body = other.body();
  if (body && body->type() == BodyType::Dynamic) showAnimation(ANIM_WALK);
}

// The attack lasts as long as its animation: no timer is involved, and its end returns the red
// apple to WALK.
void RedApplePawn::animationEnd_attack(UserComponent&) {
  logInfo("Animation end attack");
  gotoState(state(WALK));
}

// The lever is looked up in the component's record at each update and not kept in the pawn.
void RedApplePawn::updatePawn_switch(UserComponent& comp, double) {
  // It follows a lever that moves.
  followObject(TOGGLING_SWITCH.get(*comp.extraData()).asGameObject());
}

void RedApplePawn::animationEnd_switch(UserComponent&) {
  int anim = getCurrentAnimation();
  // Only the end of one of the two lever animations leaves SWITCH; another animation ending here
  // keeps the state.
  if (anim == ANIM_TOGGLESWITCH1 || anim == ANIM_TOGGLESWITCH2) gotoState(state(WALK));
}

// While climbing the red apple passes through everything.
bool RedApplePawn::filterContactObject_climbup(Fixture&, Fixture&, ContactPoints, double,
                                               GameObject*) {
  // True means the contact is to be ignored, the same sense in which endContact_walk uses the
  // filter. The arguments have no names because the answer does not depend on them.
  logInfo("Climb up filter");
  return true;
}

bool RedApplePawn::filterContactObject_climbdown(Fixture&, Fixture&, ContactPoints, double,
                                                 GameObject*) {
  logInfo("Climb down filter");
  return true;
}

// The lead-in passes into the holding animation, as with pushing, but the state stays HOLDSWITCH;
// nothing in this method ends it.
void RedApplePawn::animationEnd_holdswitch(UserComponent&) {
  if (getCurrentAnimation() == ANIM_BEGINHOLDSWITCH) showAnimation(ANIM_HOLDSWITCH);
}

// Ties each method to an event name and a state. The name is plain text, so a misspelt one would
// still compile, and a new per-state method needs its own line here.
void RedApplePawn::registerStateMethods() {
  const ClassInfo& c = classInfoStatic();
  addStateMethod(c, "animationEnd", WALK, &RedApplePawn::animationEnd_walk);
  addStateMethod(c, "updatePawn", WALK, &RedApplePawn::updatePawn_walk);
  addStateMethod(c, "beginContact", WALK, &RedApplePawn::beginContact_walk);
  addStateMethod(c, "presolve", WALK, &RedApplePawn::presolve_walk);
  addStateMethod(c, "endContact", WALK, &RedApplePawn::endContact_walk);
  addStateMethod(c, "animationEnd", ATTACK, &RedApplePawn::animationEnd_attack);
  addStateMethod(c, "updatePawn", SWITCH, &RedApplePawn::updatePawn_switch);
  addStateMethod(c, "animationEnd", SWITCH, &RedApplePawn::animationEnd_switch);
  addStateMethod(c, "filterContactObject", CLIMBUP, &RedApplePawn::filterContactObject_climbup);
  addStateMethod(c, "filterContactObject", CLIMBDOWN, &RedApplePawn::filterContactObject_climbdown);
  addStateMethod(c, "animationEnd", HOLDSWITCH, &RedApplePawn::animationEnd_holdswitch);
}

}  // namespace quop::actor::enemy::redapple
