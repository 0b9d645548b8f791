#include "actor/level_services.h"

#include "actor/actor_record.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"

namespace quop::actor::services {

bool explosionWillExplode(Fixture& explosion, Fixture& other, Vec2 normal) {
  return callByName("explosionWillExplode",
                    {Value(&explosion), Value(&other), Value(makeVec(normal))})
      .truthy();
}

void playFlipMarkerAnimation(GameObject& marker) {
  callByName("playFlipMarkerAnimation", {Value(&marker)});
}

void dropStar(UserComponent& star) { callByName("dropStar", {Value(&star)}); }

void gameArbiterDie() { callByName("GameArbiter.die", {}); }

int gameArbiterStarCount() {
  return static_cast<int>(callByName("GameArbiter.getStarCount", {}).asInt(0));
}

void toggleSwitch(Fixture& switchFixture) { callByName("toggleSwitch", {Value(&switchFixture)}); }

bool getSwitchState(UserComponent& switchComponent) {
  return callByName("getSwitchState", {Value(&switchComponent)}).truthy();
}

bool isSwtichMoving(UserComponent& switchComponent) {
  return callByName("isSwtichMoving", {Value(&switchComponent)}).truthy();
}

void beginHoldSwitch(GameObject& holdSwitch, int direction) {
  callByName("beginHoldSwitch", {Value(&holdSwitch), Value(direction)});
}

void endHoldSwitch(GameObject& holdSwitch) { callByName("endHoldSwitch", {Value(&holdSwitch)}); }

void beginKickAss(GameObject& boot) { callByName("beginKickAss", {Value(&boot)}); }

void endKickAss(GameObject& boot, GameObject& hero) {
  callByName("endKickAss", {Value(&boot), Value(&hero)});
}

int getKickAssDirection(GameObject& boot) {
  Value d = callByName("getKickAssDirection", {Value(&boot)});
  return d.isNumber() && d.asNumber() < 0 ? -1 : 1;
}

void initThrowStarComponent(UserComponent& comp) {
  callByName("initThrowStarComponent", {Value(&comp)});
}

void throwStar(GameObject& star, double angleDegrees, double speed) {
  callByName("throwStar", {Value(&star), Value(angleDegrees), Value(speed)});
}

std::string getCurrentCostumeFolder() {
  Value folder = callByName("getCurrentCostumeFolder", {});
  return folder.isText() && !folder.asText().empty() ? folder.asText() : "data/gfx/hero_0/";
}

}  // namespace quop::actor::services
