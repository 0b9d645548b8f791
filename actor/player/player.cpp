// The hero's definition: animation files, the state table, his component's setup and wiring,
// and his creation and removal.
#include "actor/player/player.h"

#include <array>

#include "actor/actor_component.h"
#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/level_services.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_controller.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "actor/player/player_taps.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "persist/permanent_ids.h"

namespace quop::actor::player {
namespace {

// The animation set by id; ids 9 and 19 have no file.
constexpr std::array<const char*, ANIMATION_COUNT + 1> kAnimationSet = {
    "",
    "jump3.yaml",
    "walking.yaml",
    "jump2.yaml",
    "death-in-air.yaml",
    "death-by-pursh.yaml",
    "running2.yaml",
    "hammer.yaml",
    "end.yaml",
    "",
    "climb2.yaml",
    "pick-up.yaml",
    "holding-walking.yaml",
    "throw.yaml",
    "crawl2.yaml",
    "crawl_hold.yaml",
    "hang.yaml",
    "relax-1.yaml",
    "relax-2.yaml",
    "",
    "toggle_switch1.yaml",
    "xuangua_1.yaml",
    "xuangua_3.yaml",
    "hold_switch1.yaml",
    "hold_switch2.yaml",
    "kickass.yaml",
    "push1.yaml",
    "push2.yaml",
    "toggle_switch2.yaml",
    "death-in-air.yaml",
    "walking2.yaml",
    "got_key.yaml",
    "got_treasurechest.yaml",
    "paoxingxing.yaml",
};

// One table shared by every hero: setupPlayer fills it once and initPlayerComponent hands it to
// each record. Being local to the function, it is constructed on first use, whatever the order of
// static initialisation elsewhere.
std::vector<FsmRow>& builtTable() {
  static std::vector<FsmRow> table;
  return table;
}

// The hero's component functions, bound by name.
void defineComponentFunctions() {
  // These names must match the ones initPlayerComponent looks up with findPackageFunction;
  // renaming one means changing both places.
  defineComponentFunction(PACKAGE, "startPlayer", &startPlayer);
  defineComponentFunction(PACKAGE, "endPlayer", &endPlayer);
  defineComponentFunction(PACKAGE, "updatePlayer", &updatePlayer);
}

}  // namespace

std::string getAnimFilename(int animState) {
  std::string folder = services::getCurrentCostumeFolder();
  // The array has ANIMATION_COUNT + 1 entries, so ids 0 to 33 are valid and 33 itself must pass.
  // Id 2 gives the folder followed by "walking.yaml"; -1 or 34 would index outside the array and
  // gets the folder alone.
  if (animState < 0 || animState > ANIMATION_COUNT) {
    logWarning("Hero: no animation ", animState, "; showing the folder alone");
    return folder;
  }
  return folder + kAnimationSet[animState];
}

const std::vector<StateRow>& playerStateRows() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each row holds the state left, the state entered, and the Begin and End hooks of the
  // state entered. A new way into a state should therefore reuse that state's pair of lists, as
  // the shared names below do.
  static const std::vector<StateRow> rows = [] {
    // The order within a list matters: it is resolved only up to its first missing hook, so an
    // unbound "pawnBeginWalk" would drop "controllerBeginWalk" as well.
    const std::vector<std::string_view> walkIn{"pawnBeginWalk", "controllerBeginWalk"};
    const std::vector<std::string_view> walkOut{"pawnEndWalk", "controllerEndWalk"};
    const std::vector<std::string_view> passiveIn{"pawnBeginPassiveAir"};
    const std::vector<std::string_view> passiveOut{"pawnEndPassiveAir"};
    // DEAD has no End hooks in its rows, and no row leads out of it, so death is final as far as
    // this table goes.
    const std::vector<std::string_view> dead{"pawnBeginDead"};
    const std::vector<std::string_view> air{"pawnBeginAir"}, airOut{"pawnEndAir"};
    const std::vector<std::string_view> up{"pawnBeginClimbUp"}, upOut{"pawnEndClimbUp"};
    const std::vector<std::string_view> down{"pawnBeginClimbDown"}, downOut{"pawnEndClimbDown"};
    // FINISHED is entered from WALK, AIR and PASSIVEAIR, and like DEAD it has no row leading out.
    const std::vector<std::string_view> fin{"pawnBeginFinished"}, finOut{"pawnEndFinished"};
    const std::vector<std::string_view> sw{"pawnBeginSwitch", "controllerBeginSwitch"};
    const std::vector<std::string_view> swOut{"pawnEndSwitch", "controllerEndSwitch"};
    const std::vector<std::string_view> hang{"pawnBeginHang", "controllerBeginHang"};
    const std::vector<std::string_view> hangOut{"pawnEndHang"};
    return std::vector<StateRow>{
        {INVALID, AIR, {"pawnBeginFall"}, airOut},
        {WALK, AIR, air, airOut},
        {WALK, PASSIVEAIR, passiveIn, passiveOut},
        {WALK, FINISHED, fin, finOut},
        {WALK, CLIMBUP, up, upOut},
        {WALK, CLIMBDOWN, down, downOut},
        {WALK, STAND, {"pawnBeginStand"}, {"pawnEndStand"}},
        {WALK, HOLDSWITCH, {"pawnBeginHoldSwitch"}, {"pawnEndHoldSwitch"}},
        {WALK,
         WAITKICKASS,
         {"pawnBeginWaitKickAss", "controllerBeginWaitKickAss"},
         {"pawnEndWaitKickAss"}},
        {WALK, SWITCH, sw, swOut},
        {WALK, STOP, {"pawnBeginStop"}, {"pawnEndStop"}},
        {STOP, WALK, walkIn, walkOut},
        {STOP, DEAD, dead, {}},
        {STOP, AIR, air, airOut},
        {STOP, PASSIVEAIR, passiveIn, passiveOut},
        {STOP, SWITCH, sw, swOut},
        // Held at a wall beside a ladder, a press climbs as it does from WALK: without these
        // rows the press would be spent on the refused climb, and he could neither climb nor
        // jump while the wall holds him.
        {STOP, CLIMBUP, up, upOut},
        {STOP, CLIMBDOWN, down, downOut},
        {WALK, DEAD, dead, {}},
        {STAND, WALK, walkIn, walkOut},
        {STAND, DEAD, dead, {}},
        {AIR, AIR, air, airOut},
        {AIR, PASSIVEAIR, passiveIn, passiveOut},
        {AIR, WALK, walkIn, walkOut},
        {AIR, HANG, hang, hangOut},
        {AIR, FINISHED, fin, finOut},
        {AIR, DEAD, dead, {}},
        {AIR, CLIMBUP, up, upOut},
        {AIR, CLIMBDOWN, down, downOut},
        {PASSIVEAIR, PASSIVEAIR, passiveIn, passiveOut},
        {PASSIVEAIR, WALK, walkIn, walkOut},
        {PASSIVEAIR, HANG, hang, hangOut},
        {PASSIVEAIR, DEAD, dead, {}},
        {PASSIVEAIR, CLIMBUP, up, upOut},
        {PASSIVEAIR, CLIMBDOWN, down, downOut},
        {PASSIVEAIR, FINISHED, fin, finOut},
        {CLIMBUP, CLIMBDOWN, down, downOut},
        {CLIMBUP, DEAD, dead, {}},
        {CLIMBUP, PASSIVEAIR, passiveIn, passiveOut},
        {CLIMBDOWN, DEAD, dead, {}},
        {CLIMBDOWN, CLIMBUP, up, upOut},
        {CLIMBDOWN, PASSIVEAIR, passiveIn, passiveOut},
        {HANG, WALK, walkIn, walkOut},
        {HANG, PASSIVEAIR, passiveIn, passiveOut},
        {HANG, DEAD, dead, {}},
        {HOLDSWITCH, WALK, walkIn, walkOut},
        {HOLDSWITCH, DEAD, dead, {}},
        {WAITKICKASS, PASSIVEAIR, passiveIn, passiveOut},
        {SWITCH, WALK, walkIn, walkOut},
        {SWITCH, DEAD, dead, {}},
        {WALK,
         GOTKEY,
         {"pawnBeginGotkey", "controllerBeginGotkey"},
         {"pawnEndGotkey", "controllerEndGotkey"}},
        {GOTKEY, WALK, walkIn, walkOut},
        {WALK,
         GOTCHEST,
         {"pawnBeginGotchest", "controllerBeginGotchest"},
         {"pawnEndGotchest", "controllerEndGotchest"}},
        {GOTCHEST, WALK, walkIn, walkOut},
        // Standing in a kick boot or celebrating a key or a chest he is as mortal as when he
        // walks: a crush, spikes or the red apple end him through the same hook.
        {WAITKICKASS, DEAD, dead, {}},
        {GOTKEY, DEAD, dead, {}},
        {GOTCHEST, DEAD, dead, {}},
    };
  }();
  return rows;
}

// Resolves the names afresh on each call, so the hooks must already be bound in PACKAGE. The
// running heroes use the copy kept by builtTable, which a later call here does not alter.
std::vector<FsmRow> playerStateTable() { return resolveStateTable(PACKAGE, playerStateRows()); }

// The cast gives null both when nothing of that type is found and when what is found is not a
// UserComponent, so callers have one case to test.
UserComponent* heroComponent(const GameObject& go) {
  return dynamic_cast<UserComponent*>(go.find(GAMEPLAY_PLAYER_TYPE));
}

// The hooks have to be defined before the table is resolved, since a name still unbound at that
// moment would cut its list short for good: the table is built only while it is empty, and later
// calls keep the first result.
void setupPlayer() {
  setupActor();
  PlayerPawn::classInfoStatic();
  PlayerController::classInfoStatic();
  PlayerPawn::registerStateMethods();
  PlayerController::registerStateMethods();
  definePawnHooks();
  defineControllerHooks();
  defineTapRules();
  defineComponentFunctions();
  declarePackagePermanents(PACKAGE, GAMEPLAY_PLAYER_TYPE, HERO_PERMANENTS_FIRST,
                           HERO_PERMANENT_FUNCTIONS);
  // The hook lists are fixed once the package's functions exist.
  if (builtTable().empty()) builtTable() = playerStateTable();
}

// Runs the setup itself, so a component can be initialised without a separate call to setupPlayer
// beforehand.
void initPlayerComponent(UserComponent& comp) {
  setupPlayer();
  // The two factories let the shared actor code create the hero's own pawn and controller. This
  // must come before the body sizes are set, because they are written into the record built here.
  buildActorRecord(
      comp, builtTable(), [](UserComponent& c) { return std::make_shared<PlayerPawn>(c); },
      [](UserComponent& c) { return std::make_shared<PlayerController>(c); });
  Table& r = *comp.extraData();
  BODY_WIDTH.set(r, PLAYER_WIDTH);
  BODY_HEIGHT.set(r, PLAYER_HEIGHT);
  // Kept without the facing sign, unlike the box offset in createPlayer, which is multiplied by
  // the facing.
  BASE_COLL_OFFSET_X.set(r, PLAYER_COLLISION_OFFSET_X);
  // Looked up by name, so this works only after defineComponentFunctions has run, which
  // setupPlayer above sees to.
  comp.setFunction("onStart", findPackageFunction(PACKAGE, "startPlayer"));
  comp.setFunction("onEnd", findPackageFunction(PACKAGE, "endPlayer"));
  // The engine steps a component through its update slot, the hero's "onUpdate".
  comp.setUpdateFunction(findPackageFunction(PACKAGE, "updatePlayer"));
  comp.setRenderFunction([](UserComponent& c, RenderContext& ctx) { renderActor(c, ctx); });
}

Node* createPlayer(Node& parent, double x, double y, int direction) {
  // Any negative direction becomes -1 and everything else, zero included, becomes 1, so the facing
  // can be used directly as a factor.
  int facing = direction < 0 ? -1 : 1;
  // The parent's tree holds the hero; the pointer returned at the end is only a reference to him
  // and must not be used after destroyPlayer.
  Node* hero = parent.addChild(Node::create("hero"));
  hero->setZOrder(PLAYER_Z_ORDER);
  GameObject& go = *hero->gameObject();
  go.add<Sprite>();
  go.add<BitmapSource>();
  // The body is made before the fixture, which is attached to it by the pointer passed below.
  auto* body = go.add<Body>();
  body->setType(BodyType::Dynamic);
  auto* fixture = go.add<Fixture>(body);
  // The facing flips the offset: 15 when he faces right and -15 when he faces left, so the box is
  // ahead of the origin on either side.
  fixture->setBox(PLAYER_WIDTH, PLAYER_HEIGHT, {PLAYER_COLLISION_OFFSET_X * facing, 0});
  fixture->setCollisionId(PLAYER_COLLISION_TYPE);
  UserComponent* comp = addUserComponent(go, GAMEPLAY_PLAYER_TYPE);
  initPlayerComponent(*comp);
  hero->setPosition({x, y});
  // Can be set only after initPlayerComponent, which builds the record it is written to. The
  // normalised facing is stored, not the caller's raw direction.
  INIT_DIRECTION.set(*comp->extraData(), facing);
  return hero;
}

// A parent that does not match only causes a warning: the removal goes through the parent he has
// now. A hero with no parent at all is left as he is.
void destroyPlayer(Node* parent, Node* hero) {
  if (!hero) return;
  if (parent && hero->parent() != parent)
    logWarning("Hero: ", hero->describe(), " is no longer under ", parent->describe(),
               "; freed all the same");
  // Freed with his subtree here.
  if (Node* owner = hero->parent()) owner->removeChild(hero);
}

// AIR is the only state the table can reach from INVALID, so he begins by falling, and the contact
// methods for AIR bring him to WALK when he touches ground.
void startPlayer(UserComponent& comp) { startActor(comp, state(AIR)); }
void endPlayer(UserComponent& comp) { endActor(comp); }
void updatePlayer(UserComponent& comp) { updateActor(comp); }

}  // namespace quop::actor::player
