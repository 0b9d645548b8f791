// What the actors use of the subsystems above them (the level runtime and the level
// objects): typed calls into the function registry by name, which those subsystems fill
// when they are set up, each name spelt once here. A name nobody defined does nothing, and
// the call falls back as each line says. And what they use of the save record below them,
// through a port of typed slots.
#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"

namespace quop {
class Fixture;
class GameObject;
class UserComponent;
}  // namespace quop

namespace quop::actor::services {

// --- The names, as their owners define them.
inline constexpr const char* EXPLOSION_WILL_EXPLODE = "explosionWillExplode";
inline constexpr const char* PLAY_FLIP_MARKER_ANIMATION = "playFlipMarkerAnimation";
inline constexpr const char* DROP_STAR = "dropStar";
inline constexpr const char* GAME_ARBITER_DIE = "GameArbiter.die";
inline constexpr const char* GAME_ARBITER_STAR_COUNT = "GameArbiter.getStarCount";
inline constexpr const char* TOGGLE_SWITCH = "toggleSwitch";
inline constexpr const char* GET_SWITCH_STATE = "getSwitchState";
inline constexpr const char* IS_SWITCH_MOVING = "isSwtichMoving";
inline constexpr const char* BEGIN_HOLD_SWITCH = "beginHoldSwitch";
inline constexpr const char* END_HOLD_SWITCH = "endHoldSwitch";
inline constexpr const char* BEGIN_KICK_ASS = "beginKickAss";
inline constexpr const char* END_KICK_ASS = "endKickAss";
inline constexpr const char* GET_KICK_ASS_DIRECTION = "getKickAssDirection";
inline constexpr const char* INIT_THROW_STAR_COMPONENT = "initThrowStarComponent";
inline constexpr const char* THROW_STAR = "throwStar";
// Every name above.
inline constexpr const char* const NAMES_CALLED[] = {EXPLOSION_WILL_EXPLODE,
                                                     PLAY_FLIP_MARKER_ANIMATION,
                                                     DROP_STAR,
                                                     GAME_ARBITER_DIE,
                                                     GAME_ARBITER_STAR_COUNT,
                                                     TOGGLE_SWITCH,
                                                     GET_SWITCH_STATE,
                                                     IS_SWITCH_MOVING,
                                                     BEGIN_HOLD_SWITCH,
                                                     END_HOLD_SWITCH,
                                                     BEGIN_KICK_ASS,
                                                     END_KICK_ASS,
                                                     GET_KICK_ASS_DIRECTION,
                                                     INIT_THROW_STAR_COMPONENT,
                                                     THROW_STAR};

// Whether an explosion is hit hard enough to go off (the pawn then passes through it);
// false without an explosion module.
bool explosionWillExplode(Fixture& explosion, Fixture& other, Vec2 normal);
// Starts a flip marker's wobble.
void playFlipMarkerAnimation(GameObject& marker);
// Tells a star that its carrier let it go.
void dropStar(UserComponent& star);

// The game-over listeners take over.
void gameArbiterDie();
// Stars collected in the level; 0 without a level runtime.
int gameArbiterStarCount();

// Lever switch: the state is false, and the lever not moving, without one.
void toggleSwitch(Fixture& switchFixture);
bool getSwitchState(UserComponent& switchComponent);
bool isSwtichMoving(UserComponent& switchComponent);
void beginHoldSwitch(GameObject& holdSwitch, int direction);
void endHoldSwitch(GameObject& holdSwitch);
// Kick boot: the direction is 1 without one.
void beginKickAss(GameObject& boot);
void endKickAss(GameObject& boot, GameObject& hero);
int getKickAssDirection(GameObject& boot);
// Thrown star (angle in degrees, 0 straight up); the hero's finish and the level runtime's.
void initThrowStarComponent(UserComponent& comp);
void throwStar(GameObject& star, double angleDegrees, double speed);

// --- The save record, below the actors: the typed slots setupActor connects to it. An empty
// slot answers as a game without a save record would.
struct SaveRecordPort {
  std::function<std::string()> getCurrentCostumeFolder;
};
// The port in use; an engine reset empties its slots.
SaveRecordPort& saveRecordPort();
// Fills the slots with the persistence's operations (setupActor does).
void connectToPersistence();

// The hero's animation folder for the costume worn; "data/gfx/hero_0/" without a save record.
std::string getCurrentCostumeFolder();

}  // namespace quop::actor::services
