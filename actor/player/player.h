// The hero: one node with a sprite, a bitmap source, a dynamic body with its body fixture and
// a user component of the unregistered type GAMEPLAY_PLAYER_TYPE, whose record holds his
// state machine, his pawn (PlayerPawn) and his controller (PlayerController).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "actor/actor_package.h"
#include "core/fsm.h"

namespace quop {
class GameObject;
class Node;
class UserComponent;
}  // namespace quop

namespace quop::actor::player {

// The costume's folder ("data/gfx/hero_<costume>/", read on every call) followed by the
// animation's file; the folder alone for the ids without a file.
std::string getAnimFilename(int animState);

// The hero's state table, by the names of its hooks in the hero's package.
const std::vector<StateRow>& playerStateRows();
// The rows as the state machine takes them, each hook list resolved in the hero's package
// up to its first missing hook.
std::vector<FsmRow> playerStateTable();

// Builds the record (machine, pawn, controller, body sizes) and binds "onStart", "onEnd",
// "onUpdate" and the render function.
void initPlayerComponent(UserComponent& comp);
// Makes the hero under `parent` at (x, y), facing 1 (right) or -1 (left); not yet started.
Node* createPlayer(Node& parent, double x, double y, int direction);
// Removes the hero from `parent` when it is his parent, and frees him; nothing for no node.
void destroyPlayer(Node* parent, Node* hero);

void startPlayer(UserComponent& comp);
void endPlayer(UserComponent& comp);
void updatePlayer(UserComponent& comp);

// The hero's component on a game object, or null.
UserComponent* heroComponent(const GameObject& go);

// Registers the hero's classes (PlayerPawn 995, PlayerController 993), his hooks, tap rules
// and component functions, and builds his state table. Calling it again changes nothing.
void setupPlayer();

}  // namespace quop::actor::player
