// The pawn's row hooks of the hero's state table: each state's animation, velocity, velocity
// integration and alignment. Begin hooks get (hero's game object, the transition's data),
// end hooks the game object.
#include <functional>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop::actor::player {
namespace {

using PawnHook = std::function<void(PlayerPawn&, GameObject&, const Value& data)>;

void hook(std::string_view name, PawnHook fn) {
  definePackageFunction(PACKAGE, name, [fn = std::move(fn)](CallArgs args) -> Value {
    GameObject* go = arg(args, 0).asGameObject();
    if (auto pawn = go ? playerPawnOf(*go) : nullptr) fn(*pawn, *go, arg(args, 1));
    return {};
  });
}

// The hooks that only let gravity act again when their state is left.
void automaticOnEnd(std::string_view name) {
  hook(name,
       [](PlayerPawn& p, GameObject&, const Value&) { p.setVelocityManualIntegration(false); });
}

void resetFallingTimerOnEnd(std::string_view name) {
  hook(name, [](PlayerPawn& p, GameObject&, const Value&) {
    if (Table* r = p.record()) FALLING_TIMER.set(*r, 0);
  });
}

void nothingOnEnd(std::string_view name) {
  hook(name, [](PlayerPawn&, GameObject&, const Value&) {});
}

// A climb, up (-1) or down (+1), at the ladder's x when one is handed over.
void climbHook(std::string_view name, double sense) {
  hook(name, [sense](PlayerPawn& p, GameObject&, const Value& ladder) {
    p.showAnimation(ANIM_CLIMB);
    p.setVelocity(0, sense * CLIMB_SPEED);
    p.setVelocityManualIntegration(true);
    if (GameObject* l = ladder.asGameObject()) p.alignWith(*l);
  });
}

// Entering a state that shows the animation handed over as data.
void animationHook(std::string_view name) {
  hook(name, [](PlayerPawn& p, GameObject&, const Value& anim) {
    p.showAnimation(static_cast<int>(anim.asInt()));
  });
}

// The key and the chest: the level's set holds three special-item sounds and no tag of the
// bare name, so one of the three plays.
void pickUpHook(std::string_view name) {
  hook(name, [](PlayerPawn& p, GameObject&, const Value& anim) {
    p.showAnimation(static_cast<int>(anim.asInt()));
    playOneOf("HERO_special_item_", 3);
  });
}

}  // namespace

void definePawnHooks() {
  hook("pawnBeginFall", [](PlayerPawn& p, GameObject&, const Value&) {
    p.showAnimation(ANIM_FALL);
    p.setVelocity(0, 0);
  });
  hook("pawnBeginAir", [](PlayerPawn& p, GameObject&, const Value&) {
    p.showAnimation(ANIM_JUMP);
    Vec2 v = p.jumpVelocity();
    p.setVelocity(v.x, v.y);
  });
  resetFallingTimerOnEnd("pawnEndAir");
  hook("pawnBeginPassiveAir", [](PlayerPawn& p, GameObject&, const Value& newVelocity) {
    p.showAnimation(ANIM_JUMP);
    Vec2 v = p.launchVelocity(newVelocity);
    p.setVelocity(v.x, v.y);
  });
  resetFallingTimerOnEnd("pawnEndPassiveAir");
  hook("pawnBeginWalk", [](PlayerPawn& p, GameObject&, const Value&) {
    Table* r = p.record();
    bool sneaky = r && HAMMER_SENSORED.get(*r, 0) > 0;
    p.showAnimation(sneaky ? ANIM_WALK_SNEAKY : ANIM_WALK);
    p.setVelocity(WALK_SPEED * p.getWalkingDirection(), 0);
    if (r) FALLING_TIMER.set(*r, 0);
  });
  automaticOnEnd("pawnEndWalk");
  hook("pawnBeginHang", [](PlayerPawn& p, GameObject&, const Value&) {
    p.showAnimation(ANIM_HANG);
    p.standStill();
  });
  automaticOnEnd("pawnEndHang");
  hook("pawnBeginFinished", [](PlayerPawn& p, GameObject&, const Value& goal) {
    if (auto* g = goal.asComponentOf<UserComponent>()) p.finishAt(*g);
  });
  nothingOnEnd("pawnEndFinished");
  climbHook("pawnBeginClimbUp", -1);
  automaticOnEnd("pawnEndClimbUp");
  climbHook("pawnBeginClimbDown", 1);
  automaticOnEnd("pawnEndClimbDown");
  hook("pawnBeginStand", [](PlayerPawn& p, GameObject&, const Value&) {
    p.showAnimation(ANIM_STAND);
    p.standStill();
  });
  automaticOnEnd("pawnEndStand");
  hook("pawnBeginStop", [](PlayerPawn& p, GameObject&, const Value& velocity) {
    p.showAnimation(ANIM_STOP);
    Vec2 v = vecOf(velocity);
    p.setVelocity(v.x, v.y);
  });
  nothingOnEnd("pawnEndStop");
  hook("pawnBeginHoldSwitch", [](PlayerPawn& p, GameObject&, const Value& holdSwitch) {
    p.showAnimation(ANIM_BEGINHOLDSWITCH);
    p.standStill();
    if (GameObject* s = holdSwitch.asGameObject())
      p.alignWith(*s, p.getWalkingDirection() > 0 ? 0 : PLAYER_WIDTH);
  });
  automaticOnEnd("pawnEndHoldSwitch");
  hook("pawnBeginWaitKickAss", [](PlayerPawn& p, GameObject&, const Value& boot) {
    p.showAnimation(ANIM_WAITKICKASS);
    p.standStill();
    if (GameObject* b = boot.asGameObject()) p.alignWith(*b);
  });
  automaticOnEnd("pawnEndWaitKickAss");
  hook("pawnBeginDead", [](PlayerPawn& p, GameObject&, const Value& anim) {
    p.showAnimation(static_cast<int>(anim.asInt()));
    playSound("HERO_die_1");
    p._setDead();
  });
  animationHook("pawnBeginSwitch");
  nothingOnEnd("pawnEndSwitch");
  pickUpHook("pawnBeginGotkey");
  nothingOnEnd("pawnEndGotkey");
  pickUpHook("pawnBeginGotchest");
  nothingOnEnd("pawnEndGotchest");
}

}  // namespace quop::actor::player
