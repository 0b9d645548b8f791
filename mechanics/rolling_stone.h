// The rolling stone: a boulder with a dynamic body that rolls under gravity, crushes the
// pawns it rolls into, throws up dust and rumbles while it rolls fast, and can be ridden (a
// ride of more than four seconds earns an achievement). A stone can hang still until a
// sender's "onAction" lets it go.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class Fixture;
class GameObject;
class UserComponent;

// The stone's own fields.
namespace rolling_stone_fields {
// The designer's: the body is on from the start (else only once a sender lets it go).
inline constexpr Field<bool> INIT_ACTIVE{"initActive"};
inline constexpr Field<Value> BODY{"body"};
// The roll sound: whether it plays, and its instance when it does.
inline constexpr Field<bool> PLAYED_SOUND{"playedSound"};
inline constexpr Field<double> SOUND_ID{"soundID"};
inline constexpr Field<bool> IS_PAUSED{"isPaused"};
inline constexpr Field<bool> IS_PLAYER_ON_ME{"isPlayerOnMe"};
}  // namespace rolling_stone_fields

// The record {initActive true, started false}; binds "onAction" and "onStart".
void initRollingStoneComponent(UserComponent& comp);

// The stone's contact handling on its fixture: the smash test and the ride on begin, the
// smash test, dust and roll sound on every pre-solve, the ride's end on end contact.
void rollingstone_install_physics(Fixture& stoneFixture);
// The pawn of the object dies crushed.
void smashPawn(GameObject& go);
// The looping roll sound at the stone, started once; and stopped.
void playRollingStoneSound(UserComponent& stone);
void stopRollingStoneSound(UserComponent& stone);

// Registers the stone's functions under their permanent ids, and the five functions its
// contact handling reports through by name. Calling it again changes nothing.
void setupRollingStone();

}  // namespace quop
