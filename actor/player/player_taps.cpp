#include "actor/player/player_taps.h"

#include <optional>

#include "actor/actor_fields.h"
#include "actor/actor_package.h"
#include "actor/actor_record.h"
#include "actor/actor_sound.h"
#include "actor/level_services.h"
#include "actor/player/player.h"
#include "actor/player/player_constants.h"
#include "actor/player/player_controller.h"
#include "actor/player/player_fields.h"
#include "actor/player/player_pawn.h"
#include "actor/state_dispatch.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::actor::player {
namespace {

// What every rule works on.
struct Hero {
  GameObject& go;
  Table& record;
  PlayerPawn& pawn;
};

using Rule = void (*)(Hero&);

// The operations of the tap, as the per-state table keys them and the dispatch logs them.
constexpr std::string_view kTapDown = "playerControllerTapDown";
constexpr std::string_view kTapUp = "playerControllerTapUp";

// The rule of a tap operation in a state, a per-state method of the hero's pawn.
void rule(std::string_view operation, ActorState s, Rule fn) {
  stateMethods<GameObject&>().add(PlayerPawn::classInfoStatic(), operation, s,
                                  [fn](Instance& self, GameObject& go) -> Value {
                                    auto& pawn = static_cast<PlayerPawn&>(self);
                                    UserComponent* comp = pawn.component();
                                    if (!comp) return {};
                                    Hero hero{go, *comp->extraData(), pawn};
                                    fn(hero);
                                    return {};
                                  });
}

std::vector<Fixture*> fixturesIn(const TablePtr& list) {
  std::vector<Fixture*> out;
  if (!list) return out;
  for (const Value& v : list->listValues())
    if (auto* f = v.asComponentOf<Fixture>()) out.push_back(f);
  return out;
}

Fixture* firstLadder(Hero& h) {
  for (Fixture* f : fixturesIn(h.pawn.getContactingFixtures()))
    if (f->collisionId() == LADDER_COLLISION_TYPE) return f;
  return nullptr;
}

void climbLadder(Hero& h, Fixture& ladder) {
  Node* ladderNode = ladder.node();
  double ladderY = ladderNode ? ladderNode->worldPosition().y : 0;
  bool below = h.pawn.getPosition().y > ladderY;
  h.pawn.gotoState(state(below ? CLIMBUP : CLIMBDOWN), Value(ladder.gameObject()));
  playSound("HERO_climb_1");
}

void toggleLever(Hero& h, Fixture& lever) {
  GameObject* go = lever.gameObject();
  auto* comp = go ? dynamic_cast<UserComponent*>(go->find(GAMEPLAY_SWITCH_TYPE)) : nullptr;
  if (!comp) {
    logWarning("Hero: the switch fixture of ", go ? go->describe() : "nothing",
               " has no switch component; the tap does nothing");
    return;
  }
  if (services::isSwtichMoving(*comp)) return;
  TOGGLING_SWITCH.set(h.record, Value(go));
  services::toggleSwitch(lever);
  // Still the state before the toggle: the lever changes it when it arrives.
  bool on = services::getSwitchState(*comp);
  bool right = h.pawn.getWalkingDirection() > 0;
  int anim = on == right ? ANIM_TOGGLESWITCH1 : ANIM_TOGGLESWITCH2;
  h.pawn.gotoState(state(SWITCH), Value(anim));
}

// False, deciding nothing, where the hero may not hold the switch (from STOP): switched on
// then, it would stay on for good, and the press would be spent without effect.
bool holdSwitch(Hero& h, Fixture& holdSwitchFixture) {
  GameObject* go = holdSwitchFixture.gameObject();
  const auto& fsm = h.pawn.fsm();
  if (!go || !fsm || !fsm->hasTransition(h.pawn.getState(), state(HOLDSWITCH))) return false;
  services::beginHoldSwitch(*go, h.pawn.getWalkingDirection());
  h.pawn.gotoState(state(HOLDSWITCH), Value(go));
  HOLD_SWITCH_OBJECT.set(h.record, Value(go));
  return true;
}

// The first touched ladder, switch or hold switch decides; true when it took the press.
bool contactRules(Hero& h) {
  for (Fixture* f : fixturesIn(h.pawn.getContactingFixtures())) {
    switch (f->collisionId()) {
      case LADDER_COLLISION_TYPE:
        climbLadder(h, *f);
        return true;
      case SWITCH_COLLISION_TYPE:
        toggleLever(h, *f);
        return true;
      case HOLDSWITCH_COLLISION_TYPE:
        return holdSwitch(h, *f);
      default:
        break;
    }
  }
  return false;
}

// A hammer above, or something to carry in reach, among what the front sensor lists.
bool sensorRules(Hero& h) {
  UserComponent* comp = h.pawn.component();
  for (Fixture* f : fixturesIn(SENSORED_FIXTURES.get(h.record))) {
    GameObject* go = f->gameObject();
    Node* hammer = go && go->find(GAMEPLAY_HAMMER_TYPE) ? go->node() : nullptr;
    if (hammer && hammer->position().y < h.pawn.getPosition().y) {
      h.pawn.gotoState(state(STAND));
      return true;
    }
    if (UserComponent* carried = comp ? carryCandidate(*comp, *f) : nullptr) {
      // No row leads there: the request only keeps him from jumping.
      h.pawn.gotoState(state(HOLDWALK), Value(carried));
      return true;
    }
  }
  return false;
}

void walkRules(Hero& h) {
  bool consumed = contactRules(h);
  if (sensorRules(h)) consumed = true;
  if (consumed) return;
  ACTIVE_JUMP.set(h.record, true);
  playOneOf("HERO_jump_", 4);
  h.pawn.gotoState(state(AIR));
}

void pressInAir(Hero& h) {
  if (Fixture* ladder = firstLadder(h)) {
    playSound("HERO_climb_1");
    h.pawn.gotoState(state(CLIMBUP), Value(ladder->gameObject()));
    return;
  }
  // The double jump, switched off unless `doubleJumpEnabled` is set.
  if (!DOUBLE_JUMP_ENABLED.get(h.record) || !ACTIVE_JUMP.get(h.record) ||
      DOUBLE_JUMPED.get(h.record))
    return;
  h.pawn.showAnimation(ANIM_DOUBLEJUMP);
  h.pawn.setVelocity(h.pawn.velocity().x, -JUMP_SPEED);
  DOUBLE_JUMPED.set(h.record, true);
}

void releaseInAir(Hero& h) {
  // Before the fall shows, letting go cuts the rise: the jump's height follows the hold.
  if (h.pawn.getCurrentAnimation() == ANIM_FALL) return;
  h.pawn.showAnimation(ANIM_FALL);
  h.pawn.setVelocity(h.pawn.velocity().x, -JUMP_SPEED_REMAINDER);
}

void pressInPassiveAir(Hero& h) {
  if (Fixture* ladder = firstLadder(h))
    h.pawn.gotoState(state(CLIMBUP), Value(ladder->gameObject()));
}

void pressInHang(Hero& h) {
  if (h.pawn.getCurrentAnimation() == ANIM_HANGFLIP) return;
  h.pawn.showAnimation(ANIM_HANGFLIP);
  // The level's set holds the first two hang sounds only.
  playOneOf("HERO_hang_", 2);
  HANG_FLIP_TIMER.set(h.record, 0);
}

void releaseInHoldSwitch(Hero& h) {
  h.pawn.gotoState(state(WALK));
  if (GameObject* held = HOLD_SWITCH_OBJECT.get(h.record).asGameObject())
    services::endHoldSwitch(*held);
}

void releaseInWaitKickAss(Hero& h) {
  if (KICKED_ASS.get(h.record)) return;
  if (GameObject* boot = BOOT_OBJECT.get(h.record).asGameObject())
    services::endKickAss(*boot, h.go);
  KICKED_ASS.set(h.record, true);
}

// The dispatch of a press or a release, after the held mark. The line it logs names the
// operation and the state, also when no rule runs.
void dispatchTap(GameObject& hero, bool pressed) {
  UserComponent* comp = heroComponent(hero);
  if (!comp || !STARTED.get(*comp->extraData(), false)) return;
  BUTTON_HOLDING.set(*comp->extraData(), pressed);
  auto pawn = pawnOf(*comp);
  if (!pawn) return;
  std::string_view operation = pressed ? kTapDown : kTapUp;
  Value s = pawn->getState();
  logInfo(operation, "_", s.asText());
  callStateMethod<GameObject&>(*pawn, operation, s, hero);
}

}  // namespace

void playerControllerTapDown(GameObject& hero) { dispatchTap(hero, true); }
void playerControllerTapUp(GameObject& hero) { dispatchTap(hero, false); }

bool playerControllerIsHolding(GameObject& hero) {
  UserComponent* comp = heroComponent(hero);
  return comp && BUTTON_HOLDING.get(*comp->extraData(), false);
}

void defineTapRules() {
  rule(kTapDown, WALK, &walkRules);
  rule(kTapDown, STOP, &walkRules);
  rule(kTapDown, AIR, &pressInAir);
  rule(kTapUp, AIR, &releaseInAir);
  rule(kTapDown, PASSIVEAIR, &pressInPassiveAir);
  rule(kTapDown, HANG, &pressInHang);
  rule(
      kTapDown, CLIMBUP, +[](Hero& h) { h.pawn.gotoState(state(CLIMBDOWN)); });
  rule(
      kTapDown, CLIMBDOWN, +[](Hero& h) { h.pawn.gotoState(state(CLIMBUP)); });
  rule(
      kTapUp, STAND, +[](Hero& h) { h.pawn.gotoState(state(WALK)); });
  rule(kTapUp, HOLDSWITCH, &releaseInHoldSwitch);
  rule(kTapUp, WAITKICKASS, &releaseInWaitKickAss);
}

}  // namespace quop::actor::player
