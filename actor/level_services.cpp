/*
 * Turns typed calls from the actors into calls by name, boxing each argument as a Value and
 * narrowing the answer to a plain bool or int. The modules that own those functions are reached by
 * name alone. The costume folder takes another path, through a slot that connectToPersistence has
 * to fill first; until then the getter answers with a default folder.
 */
#include "actor/level_services.h"

#include "actor/actor_record.h"
#include "core/module_state.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"
#include "persist/economy.h"

namespace quop::actor::services {

bool explosionWillExplode(Fixture& explosion, Fixture& other, Vec2 normal) {
  return callByName(EXPLOSION_WILL_EXPLODE,
                    {Value(&explosion), Value(&other), Value(makeVec(normal))})
      .truthy();
}

void playFlipMarkerAnimation(GameObject& marker) {
  callByName(PLAY_FLIP_MARKER_ANIMATION, {Value(&marker)});
}

void dropStar(UserComponent& star) { callByName(DROP_STAR, {Value(&star)}); }

void gameArbiterDie() { callByName(GAME_ARBITER_DIE, {}); }

int gameArbiterStarCount() {
  return static_cast<int>(callByName(GAME_ARBITER_STAR_COUNT, {}).asInt(0));
}

void toggleSwitch(Fixture& switchFixture) { callByName(TOGGLE_SWITCH, {Value(&switchFixture)}); }

bool getSwitchState(UserComponent& switchComponent) {
  return callByName(GET_SWITCH_STATE, {Value(&switchComponent)}).truthy();
}

bool isSwtichMoving(UserComponent& switchComponent) {
  return callByName(IS_SWITCH_MOVING, {Value(&switchComponent)}).truthy();
}

void beginHoldSwitch(GameObject& holdSwitch, int direction) {
  callByName(BEGIN_HOLD_SWITCH, {Value(&holdSwitch), Value(direction)});
}

void endHoldSwitch(GameObject& holdSwitch) { callByName(END_HOLD_SWITCH, {Value(&holdSwitch)}); }

void beginKickAss(GameObject& boot) { callByName(BEGIN_KICK_ASS, {Value(&boot)}); }

void endKickAss(GameObject& boot, GameObject& hero) {
  callByName(END_KICK_ASS, {Value(&boot), Value(&hero)});
}

int getKickAssDirection(GameObject& boot) {
  Value d = callByName(GET_KICK_ASS_DIRECTION, {Value(&boot)});
  // Reduces the answer to a sign: -0.5 gives -1, while 0, a positive number or no number at all
  // gives 1.
  return d.isNumber() && d.asNumber() < 0 ? -1 : 1;
}

void initThrowStarComponent(UserComponent& comp) {
  callByName(INIT_THROW_STAR_COMPONENT, {Value(&comp)});
}

void throwStar(GameObject& star, double angleDegrees, double speed) {
  callByName(THROW_STAR, {Value(&star), Value(angleDegrees), Value(speed)});
}

SaveRecordPort& saveRecordPort() { return resettableState<SaveRecordPort>("actor.saveRecordPort"); }

void connectToPersistence() {
  // The quop:: prefix matters: unqualified, the name would find the function below, which calls
  // this slot and would recurse without end.
  saveRecordPort().getCurrentCostumeFolder = [] { return quop::getCurrentCostumeFolder(); };
}

std::string getCurrentCostumeFolder() {
  const auto& slot = saveRecordPort().getCurrentCostumeFolder;
  // An unconnected slot and a record that names no folder both end in the default.
  std::string folder = slot ? slot() : std::string();
  return folder.empty() ? "data/gfx/hero_0/" : folder;
}

}  // namespace quop::actor::services
