// The earlier, script-only hero: a user component of type GAMEPLAY_PLAYER_TYPE on a node made
// by createPlayer, whose record holds his PlayerPawn (player_pawn.h) and PlayerController
// (player_controller.h). The level runtime creates the game's hero through the actor
// interface; nothing of the game calls these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_fixture.h"

namespace quop {
class Node;
class RenderContext;
class UserComponent;
}  // namespace quop

namespace quop::legacy_actor {

// --- Sizes in world units; the node's origin is the centre of the standing body.
inline constexpr double PLAYER_WIDTH = 30;
inline constexpr double PLAYER_HEIGHT = 70;
inline constexpr double PLAYER_CRAWL_WIDTH = 75;
inline constexpr double PLAYER_CRAWL_HEIGHT = 30;
// The crawling box's centre: its bottom edge lies on the standing box's.
inline constexpr double CRAWL_OFFSET_X = 0;
inline constexpr double CRAWL_OFFSET_Y = 20;
inline constexpr int PLAYER_Z_ORDER = 500;

// --- His speeds, in world units per second.
inline constexpr double PLAYER_WALK_SPEED = 275;
inline constexpr double PLAYER_RUN_SPEED = 300;
inline constexpr double PLAYER_JUMP_SPEED = 670;
inline constexpr double PLAYER_HOLDWALK_SPEED = 100;
inline constexpr double PLAYER_CRAWL_SPEED = 150;
inline constexpr double PLAYER_JUMP_HORIZONTAL_SPEED = 275;
// A jump from below a rolling stone he touches rises this much faster.
inline constexpr double ROLLING_STONE_JUMP_BOOST = 1.35;

// His animation set: the description of action state n at index n - 1, all in "data/gfx/".
const std::vector<std::string>& playerAnimationSet();

// A fresh record with his pawn and controller; "onStart", "onEnd" and "onUpdate" bound, and
// his render function.
void initPlayerComponent(UserComponent& comp);
// The hero node under `parent` at (x, y): z order 500, sprite, bitmap source, dynamic body,
// a 30 x 70 body box (collision id PLAYER_COLLISION_TYPE, tag 0) and his component, asked to
// face `direction` (negative: left) once he starts.
Node* createPlayer(Node& parent, double x, double y, int direction);
// Frees the hero node with everything under it (carried things included); nothing for none.
void destroyPlayer(Node& parent, Node* node);

// --- His bound functions. The start and the end throw "No fixture found, Pawn failed" for
// an object without a fixture.
void startPlayer(UserComponent& comp);
void endPlayer(UserComponent& comp);
void updatePlayer(UserComponent& comp);
void renderPlayer(UserComponent& comp, RenderContext& ctx);
// His body fixture's contact functions.
void playerBeginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
void playerEndContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
// True disables the contact: the pawn's answer.
bool playerPresolve(Fixture& self, Fixture& other, ContactPoints points, double separation);

}  // namespace quop::legacy_actor
