// The controller's row hooks of the hero's state table; each runs after the pawn's hook of
// the same row.
#include <functional>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/level_services.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_controller.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop::actor::player {
namespace {

using ControllerHook = std::function<void(PlayerPawn&, Table& hero, GameObject&, const Value&)>;

// Wraps fn as a package function whose first argument is the hero's game object and whose second
// is the value passed with the state. For an object without a player pawn, or a pawn without a
// component, it does nothing. The result is an empty value in either case.
void hook(std::string_view name, ControllerHook fn) {
  definePackageFunction(PACKAGE, name, [fn = std::move(fn)](CallArgs args) -> Value {
    GameObject* go = arg(args, 0).asGameObject();
    auto pawn = go ? playerPawnOf(*go) : nullptr;
    UserComponent* comp = pawn ? pawn->component() : nullptr;
    if (comp) fn(*pawn, *comp->extraData(), *go, arg(args, 1));
    return {};
  });
}

// Standing still without gravity for an animation, and moving again when it is over.
void freezeOnBegin(std::string_view name) {
  hook(name, [](PlayerPawn& p, Table&, GameObject&, const Value&) { p.standStill(); });
}
void thawOnEnd(std::string_view name) {
  hook(name, [](PlayerPawn& p, Table&, GameObject&, const Value&) {
    p.setVelocityManualIntegration(false);
  });
}

}  // namespace

void defineControllerHooks() {
  // Walking again gives the double jump back.
  hook("controllerBeginWalk",
       [](PlayerPawn&, Table& r, GameObject&, const Value&) { DOUBLE_JUMPED.set(r, false); });
  // Nothing to undo, but the name stays defined.
  hook("controllerEndWalk", [](PlayerPawn&, Table&, GameObject&, const Value&) {});
  freezeOnBegin("controllerBeginSwitch");
  // Unlike the plain thaw, this also forgets the switch that updatePawn_switch follows.
  hook("controllerEndSwitch", [](PlayerPawn& p, Table& r, GameObject&, const Value&) {
    p.setVelocityManualIntegration(false);
    TOGGLING_SWITCH.clear(r);
  });
  // Without a boot object nothing is written. Otherwise the boot is started, the hero turns its
  // way, and the kick is marked as still to come.
  hook("controllerBeginWaitKickAss", [](PlayerPawn& p, Table& r, GameObject&, const Value& boot) {
    GameObject* b = boot.asGameObject();
    if (!b) return;
    services::beginKickAss(*b);
    if (UserComponent* comp = p.component())
      p.setWalkingDirection(*comp, services::getKickAssDirection(*b));
    BOOT_OBJECT.set(r, Value(b));
    KICKED_ASS.set(r, false);
  });
  // The value is the ledge's record and is kept for the whole hang. The hold's offset is a quarter
  // of the body height, so 80 gives 20, and the flip timer starts from zero.
  hook("controllerBeginHang", [](PlayerPawn&, Table& r, GameObject&, const Value& info) {
    playSound("HERO_climb_1");
    HANG_OBJECT_INFO.set(r, info.asTable());
    PIN_OFFSET.set(r, BODY_HEIGHT.get(r, PLAYER_HEIGHT) * 0.25);
    HANG_FLIP_TIMER.set(r, 0);
  });
  // Each freeze needs its thaw: the pawn's animationEnd methods for key and chest ask for WALK,
  // and leaving the state lets him move again.
  freezeOnBegin("controllerBeginGotkey");
  thawOnEnd("controllerEndGotkey");
  freezeOnBegin("controllerBeginGotchest");
  thawOnEnd("controllerEndGotchest");
}

}  // namespace quop::actor::player
