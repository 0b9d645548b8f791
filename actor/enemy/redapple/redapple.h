// The red apple: its animation table, its state table, and its two component types. The
// script red apple (GAMEPLAY_REDAPPLE_TYPE) keeps its designer fields in its record and is
// set up by initRedAppleComponent; the editor's red apple (GAMEPLAY_NEW_REDAPPLE_TYPE) needs
// no setup: its behaviour is its type's own (a native kind) and its knobs are in its data
// blob (redapple_knobs.h). Both make their state machine, pawn (RedApplePawn) and controller
// (RedAppleController) when they start, into their component's record.
#pragma once

#include <string>
#include <vector>

#include "actor/actor_package.h"
#include "core/fsm.h"

namespace quop {
class UserComponent;
}

namespace quop::actor::enemy::redapple {

// The description file of an animation id; empty for a free slot or an id outside 1 to 31.
std::string getAnimFilename(int id);

// The red apple's state table, by the names of its hooks in its package.
const std::vector<StateRow>& redAppleStateRows();
std::vector<FsmRow> redAppleStateTable();

// The script red apple's setup: a fresh record of designer fields at their defaults,
// "onStart" and "onEnd" bound, the update and render functions set.
void initRedAppleComponent(UserComponent& comp);
// "onStart" of the two types: the designer fields (repaired where a damaged level left them
// wrong, or from the editor's red apple's blob), then the machine, pawn and controller, the
// actor's start and the first fall. Throws "No fixture found, Pawn failed" without a fixture.
void startRedApple(UserComponent& comp);
void startNewRedApple(UserComponent& comp);
// "onEnd": the actor's end and the chase sound silenced; nothing before the start.
void endRedApple(UserComponent& comp);
// Each fixed step: the pawn, then the controller; nothing before the start.
void updateRedApple(UserComponent& comp);

// Registers the red apple's classes (RedApplePawn 987, RedAppleController 986), hooks,
// per-state methods, component functions with their permanent ids and the editor's red
// apple's kind, and builds the state table. Calling it again changes nothing.
void setupRedApple();

}  // namespace quop::actor::enemy::redapple
