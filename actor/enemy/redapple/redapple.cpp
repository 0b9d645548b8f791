// The red apple's definition: animation table, state table, component setup and wiring.
#include "actor/enemy/redapple/redapple.h"

#include <any>
#include <array>

#include "actor/actor_component.h"
#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/enemy/enemy.h"
#include "actor/enemy/enemy_fields.h"
#include "actor/enemy/redapple/redapple_constants.h"
#include "actor/enemy/redapple/redapple_controller.h"
#include "actor/enemy/redapple/redapple_knobs.h"
#include "actor/enemy/redapple/redapple_pawn.h"
#include "actor/pawn.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/user_component.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop::actor::enemy::redapple {
namespace {

// The animation table by id; the free slots have no file.
constexpr std::array<const char*, ANIMATION_COUNT + 1> kAnimations = {
    "",
    "data/gfx/red_apple/jump3.yaml",
    "data/gfx/red_apple/walking.yaml",
    "data/gfx/red_apple/jump2.yaml",
    "data/gfx/red_apple/death-by-stab.yaml",
    "data/gfx/red_apple/death-by-pursh.yaml",
    "data/gfx/red_apple/escape2.yaml",
    "",
    "",
    "",
    "data/gfx/red_apple/climb2.yaml",
    "",
    "",
    "",
    "data/gfx/crawl2.yaml",
    "",
    "",
    "",
    "",
    "",
    "data/gfx/red_apple/switch1.yaml",
    "",
    "",
    "data/gfx/red_apple/switch1.yaml",
    "data/gfx/red_apple/switch1.yaml",
    "",
    "data/gfx/red_apple/push1.yaml",
    "data/gfx/red_apple/push2.yaml",
    "data/gfx/red_apple/switch2.yaml",
    "data/gfx/red_apple/death-in-air.yaml",
    "",
    "data/gfx/red_apple/attack1.yaml",
};

std::vector<FsmRow>& builtTable() {
  static std::vector<FsmRow> table;
  return table;
}

// Marks a component started in this run. Nothing stores it: a red apple that comes back
// from a level saved while it played is known by its machine, which had left INVALID (a
// start that failed never gets so far), and goes on where it was.
struct Running {};

bool running(UserComponent& comp) {
  if (std::any_cast<Running>(&comp.native())) return true;
  auto pawn = pawnOf(comp);
  if (!pawn || pawn->component() != &comp || stateOf(pawn->getState()) == INVALID) return false;
  comp.native() = Running{};
  return true;
}

void render(UserComponent& comp, RenderContext& ctx) {
  if (running(comp)) renderActor(comp, ctx);
}

// The parts, the actor's start and the first fall, for a record holding the designer fields.
void startWithRecord(UserComponent& comp) {
  if (builtTable().empty()) setupRedApple();
  addActorParts(
      comp, builtTable(), [](UserComponent& c) { return std::make_shared<RedApplePawn>(c); },
      [](UserComponent& c) { return std::make_shared<RedAppleController>(c); });
  startActor(comp, state(PASSIVEAIR));
  // Only a red apple that started whole steps, draws and ends (a level without its fixture
  // leaves it inert).
  comp.native() = Running{};
}

}  // namespace

std::string getAnimFilename(int id) {
  if (id < 0 || id > ANIMATION_COUNT) return {};
  return kAnimations[id];
}

const std::vector<StateRow>& redAppleStateRows() {
  static const std::vector<StateRow> rows = [] {
    const std::vector<std::string_view> walk{"pawnBeginWalk"};
    const std::vector<std::string_view> passive{"pawnBeginPassiveAir", "controllerBeginPassiveAir"};
    const std::vector<std::string_view> dead{"pawnBeginDead"};
    const std::vector<std::string_view> up{"pawnBeginClimbUp"}, upOut{"pawnEndClimbUp"};
    const std::vector<std::string_view> down{"pawnBeginClimbDown"}, downOut{"pawnEndClimbDown"};
    return std::vector<StateRow>{
        {INVALID, PASSIVEAIR, {"pawnBeginFall"}, {}},
        {WALK, AIR, {"pawnBeginAir"}, {}},
        {WALK, PASSIVEAIR, passive, {"controllerEndPassiveAir"}},
        {WALK, WALK, walk, {}},
        {WALK, ATTACK, {"pawnBeginAttack"}, {"pawnEndAttack"}},
        {WALK, CLIMBUP, up, upOut},
        {WALK, CLIMBDOWN, down, downOut},
        {WALK,
         SWITCH,
         {"pawnBeginSwitch", "controllerBeginSwitch"},
         {"pawnEndSwitch", "controllerEndSwitch"}},
        {WALK,
         HOLDSWITCH,
         {"pawnBeginHoldSwitch"},
         {"pawnEndHoldSwitch", "controllerEndHoldSwitch"}},
        {WALK, DEAD, dead, {}},
        {PASSIVEAIR, PASSIVEAIR, passive, {}},
        {AIR, PASSIVEAIR, passive, {}},
        {PASSIVEAIR, WALK, walk, {}},
        {PASSIVEAIR, DEAD, dead, {}},
        {PASSIVEAIR, CLIMBUP, up, upOut},
        {PASSIVEAIR, CLIMBDOWN, down, downOut},
        {AIR, WALK, walk, {}},
        {AIR, DEAD, dead, {}},
        {AIR, CLIMBUP, up, upOut},
        {AIR, CLIMBDOWN, down, downOut},
        {ATTACK, WALK, walk, {}},
        {ATTACK, DEAD, dead, {}},
        {CLIMBUP, PASSIVEAIR, passive, {}},
        {CLIMBDOWN, PASSIVEAIR, passive, {}},
        {SWITCH, WALK, walk, {}},
        {SWITCH, DEAD, dead, {}},
        {HOLDSWITCH, WALK, walk, {}},
        {HOLDSWITCH, DEAD, dead, {}},
        // Crushed or spiked on a ladder it dies there, as everywhere else: without these
        // rows it dropped its stars and sounded its death, and climbed on alive.
        {CLIMBUP, DEAD, dead, {}},
        {CLIMBDOWN, DEAD, dead, {}},
    };
  }();
  return rows;
}

std::vector<FsmRow> redAppleStateTable() { return resolveStateTable(PACKAGE, redAppleStateRows()); }

void initRedAppleComponent(UserComponent& comp) {
  setupRedApple();
  TablePtr record = designerRecord();
  STARTED.set(*record, false);
  comp.setExtraData(record);
  comp.setFunction("onStart", findPackageFunction(PACKAGE, "startRedApple"));
  comp.setFunction("onEnd", findPackageFunction(PACKAGE, "endRedApple"));
  comp.setUpdateFunction(findPackageFunction(PACKAGE, "updateRedApple"));
  comp.setRenderFunction(&render);
}

void startRedApple(UserComponent& comp) {
  repairDesignerFields(*comp.extraData());
  // Render functions are not stored: a loaded red apple gets its own here.
  comp.setRenderFunction(&render);
  startWithRecord(comp);
}

void startNewRedApple(UserComponent& comp) {
  TablePtr record = designerRecord();
  writeKnobs(*record, decodeKnobs(comp.blob()));
  STARTED.set(*record, false);
  comp.setExtraData(record);
  startWithRecord(comp);
}

void endRedApple(UserComponent& comp) {
  if (!running(comp)) return;
  endActor(comp);
  Table& r = *comp.extraData();
  if (PLAYING_SOUND.get(r, false))
    if (auto controller = std::dynamic_pointer_cast<RedAppleController>(controllerOf(comp)))
      controller->stopChaseSound();
}

void updateRedApple(UserComponent& comp) {
  if (running(comp)) updateActor(comp);
}

void setupRedApple() {
  static const bool done = [] {
    setupEnemy();
    RedApplePawn::classInfoStatic();
    RedAppleController::classInfoStatic();
    RedApplePawn::registerStateMethods();
    RedAppleController::registerStateMethods();
    definePawnHooks();
    defineControllerHooks();
    const Function* start = defineComponentFunction(PACKAGE, "startRedApple", &startRedApple);
    const Function* end = defineComponentFunction(PACKAGE, "endRedApple", &endRedApple);
    const Function* update = defineComponentFunction(PACKAGE, "updateRedApple", &updateRedApple);
    const Function* startNew =
        defineComponentFunction(PACKAGE, "startNewRedApple", &startNewRedApple);
    PlutoPersist::declarePermanent(Value(update), PERM_SCRIPT_REDAPPLE_UPDATE);
    PlutoPersist::declarePermanent(Value(start), PERM_SCRIPT_REDAPPLE_START);
    PlutoPersist::declarePermanent(Value(end), PERM_SCRIPT_REDAPPLE_END);
    declarePackagePermanents(PACKAGE, GAMEPLAY_REDAPPLE_TYPE, REDAPPLE_PERMANENTS_FIRST,
                             REDAPPLE_PERMANENT_HOOKS);
    // The editor's red apple holds none of these: they are its type's, never stored.
    NativeUserKind kind;
    kind.functions["onStart"] = startNew;
    kind.functions["onEnd"] = end;
    kind.update = update;
    kind.render = &render;
    registerNativeUserKind(GAMEPLAY_NEW_REDAPPLE_TYPE, std::move(kind));
    // The hook lists are fixed once the package's functions exist.
    builtTable() = redAppleStateTable();
    return true;
  }();
  (void)done;
}

}  // namespace quop::actor::enemy::redapple
