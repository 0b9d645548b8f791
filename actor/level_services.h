// What the actors use of the subsystems above them (the level runtime, the level objects,
// the save record): typed calls into the function registry by name, which those subsystems
// fill when they are set up. A name nobody defined does nothing, and the call falls back as
// each line says.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace quop {
class Fixture;
class GameObject;
class UserComponent;
}  // namespace quop

namespace quop::actor::services {

// "explosionWillExplode": whether an explosion is hit hard enough to go off (the pawn then
// passes through it); false without an explosion module.
bool explosionWillExplode(Fixture& explosion, Fixture& other, Vec2 normal);
// "playFlipMarkerAnimation": starts a flip marker's wobble.
void playFlipMarkerAnimation(GameObject& marker);
// "dropStar": tells a star that its carrier let it go.
void dropStar(UserComponent& star);

// "GameArbiter.die": the game-over listeners take over.
void gameArbiterDie();
// "GameArbiter.getStarCount": stars collected in the level; 0 without a level runtime.
int gameArbiterStarCount();

// Lever switch: "toggleSwitch", "getSwitchState" (false without one), "isSwtichMoving"
// (false without one).
void toggleSwitch(Fixture& switchFixture);
bool getSwitchState(UserComponent& switchComponent);
bool isSwtichMoving(UserComponent& switchComponent);
// Hold switch: "beginHoldSwitch", "endHoldSwitch".
void beginHoldSwitch(GameObject& holdSwitch, int direction);
void endHoldSwitch(GameObject& holdSwitch);
// Kick boot: "beginKickAss", "endKickAss", "getKickAssDirection" (1 without one).
void beginKickAss(GameObject& boot);
void endKickAss(GameObject& boot, GameObject& hero);
int getKickAssDirection(GameObject& boot);
// Thrown star: "initThrowStarComponent", "throwStar" (angle in degrees, 0 straight up).
void initThrowStarComponent(UserComponent& comp);
void throwStar(GameObject& star, double angleDegrees, double speed);

// "getCurrentCostumeFolder": the hero's animation folder for the costume worn;
// "data/gfx/hero_0/" without a save record.
std::string getCurrentCostumeFolder();

}  // namespace quop::actor::services
