// The pawn's row hooks of the red apple's state table: each state's animation, velocity,
// velocity integration and alignment. Begin hooks get (the red apple's game object, the
// request's data), end hooks the game object.
#include <functional>

#include "actor/actor_package.h"
#include "actor/enemy/enemy_fields.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/enemy/redapple/redapple_pawn.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace quop::actor::enemy::redapple {
namespace {

using PawnHook = std::function<void(RedApplePawn&, const Value& data)>;

// Registers fn in PACKAGE under the given name. The closure owns fn, because it outlives this
// call. A first argument that is no game object, or an object without a red apple pawn, makes the
// hook do nothing, so each fn can rely on a live pawn reference.
void hook(std::string_view name, PawnHook fn) {
  definePackageFunction(PACKAGE, name, [fn = std::move(fn)](CallArgs args) -> Value {
    GameObject* go = arg(args, 0).asGameObject();
    if (auto pawn = go ? redApplePawnOf(*go) : nullptr) fn(*pawn, arg(args, 1));
    return {};
  });
}

// Undoes what a climb or a hold switch turned on. Only the flag changes: the velocity stays as it
// was until something sets it again.
void integrateOnEnd(std::string_view name) {
  hook(name, [](RedApplePawn& p, const Value&) { p.setVelocityManualIntegration(false); });
}

// For states whose begin hook leaves manual integration alone, so leaving them has nothing to
// restore.
void nothingOnEnd(std::string_view name) {
  hook(name, [](RedApplePawn&, const Value&) {});
}

// A climb, up (-1) or down (+1), on the ladder's line when one is handed over.
void climbHook(std::string_view name, double sense) {
  // sense is captured by value, since the hook runs long after climbHook has returned. The speed
  // knob is read at each climb, not when the hook is defined.
  hook(name, [sense](RedApplePawn& p, const Value& ladder) {
    p.showAnimation(ANIM_CLIMB);
    p.setVelocity(0, sense * p.knob(CLIMB_SPEED_SETTING, CLIMB_SPEED));
    // Without this, gravity would be added at each step and the climb would not keep its even
    // speed.
    p.setVelocityManualIntegration(true);
    if (GameObject* l = ladder.asGameObject()) p.alignWith(*l);
  });
}

}  // namespace

// Only registers the hooks; their bodies run when the names are called. A begin hook that turns
// manual integration on needs an end hook that turns it off, or gravity stays off in the next
// state.
void definePawnHooks() {
  hook("pawnBeginFall", [](RedApplePawn& p, const Value&) {
    logInfo("Red apple begin falling");
    p.showAnimation(ANIM_FALL);
    p.setVelocity(0, 0);
  });
  hook("pawnBeginAir", [](RedApplePawn& p, const Value&) {
    p.showAnimation(ANIM_JUMP);
    // The leap keeps the walking or running speed.
    Vec2 impulse = p.lastVelocityImpulse();
    // Negative y is up. With velocity x 150, a last impulse of (20, -10) and a jump speed of 400,
    // the leap starts at (170, -410).
    p.setVelocity(p.velocity().x + impulse.x, -p.knob(JUMP_SPEED_SETTING, JUMP_SPEED) + impulse.y);
  });
  hook("pawnBeginPassiveAir", [](RedApplePawn& p, const Value& newVelocity) {
    p.showAnimation(ANIM_JUMP);
    Vec2 v = p.launchVelocity(newVelocity);
    p.setVelocity(v.x, v.y);
  });
  hook("pawnBeginWalk", [](RedApplePawn& p, const Value& anim) {
    logInfo("RedApple pawnBeginWalk");
    int id = ANIM_WALK;
    if (anim.isNumber()) {
      logInfo("Change to run animation!");
      // A number picks the animation, and the speed below follows from it: ANIM_RUN gets the
      // running speed, any other id the walking speed.
      id = static_cast<int>(anim.asNumber());
    }
    p.showAnimation(id);
    double speed = id == ANIM_RUN ? p.knob(RUN_SPEED_SETTING, RUN_SPEED)
                                  : p.knob(WALK_SPEED_SETTING, WALK_SPEED);
    p.setVelocity(speed * p.getWalkingDirection(), 0);
  });
  hook("pawnBeginAttack", [](RedApplePawn& p, const Value&) {
    // Standing still while gravity still acts.
    p.showAnimation(ANIM_ATTACK);
    p.setVelocity(0, 0);
  });
  nothingOnEnd("pawnEndAttack");
  hook("pawnBeginSwitch",
       [](RedApplePawn& p, const Value& anim) { p.showAnimation(static_cast<int>(anim.asInt())); });
  nothingOnEnd("pawnEndSwitch");
  hook("pawnBeginHoldSwitch", [](RedApplePawn& p, const Value& holdSwitch) {
    p.showAnimation(ANIM_BEGINHOLDSWITCH);
    p.standStill();
    // Facing right, the pawn's x goes onto the switch's origin; facing left, it goes
    // REDAPPLE_WIDTH to the right of it.
    if (GameObject* s = holdSwitch.asGameObject())
      p.alignWith(*s, p.getWalkingDirection() > 0 ? 0 : REDAPPLE_WIDTH);
  });
  integrateOnEnd("pawnEndHoldSwitch");
  climbHook("pawnBeginClimbUp", -1);
  integrateOnEnd("pawnEndClimbUp");
  climbHook("pawnBeginClimbDown", 1);
  integrateOnEnd("pawnEndClimbDown");
  hook("pawnBeginDead", [](RedApplePawn& p, const Value& anim) {
    logInfo("RedApple pawnBeginDead");
    p.showAnimation(static_cast<int>(anim.asInt()));
    p._setDead();
  });
}

}  // namespace quop::actor::enemy::redapple
