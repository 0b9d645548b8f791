// The fields of an actor component's record (its extra_data), declared once: those every
// actor keeps (its parts and machine, life, motion and contacts), the records inside it, and
// the fields of level objects' records that the actors read or write. Stored levels keep
// these names.
#pragma once

#include <string>

#include "engine/scene/field.h"

namespace quop::actor {

// --- The parts and the machine (class instances).
inline constexpr Field<Value> MACHINE{"fsm"};
inline constexpr Field<Value> PAWN{"pawn"};
inline constexpr Field<Value> CONTROLLER{"controller"};
// The own record a part stores as its one field (the hero's controller, the enemies' pawns).
inline constexpr Field<TablePtr> OWN_RECORD{"extra_data"};

// --- Life.
inline constexpr Field<bool> ALIVE{"alive"};
inline constexpr Field<bool> STARTED{"started"};
inline constexpr Field<bool> PAUSE{"pause"};
inline constexpr Field<bool> INVINCIBLE{"invincible"};
inline constexpr Field<bool> SMASH_ENABLED{"smashEnabled"};
inline constexpr Field<bool> BUMPED_THIS_FRAME{"bumpedThisFrame"};
inline constexpr Field<bool> ALWAYS_UPWARD{"alwaysUpward"};
inline constexpr Field<bool> DEBUG_DRAW{"debugDraw"};

// --- Motion. Vectors are records {x, y}.
inline constexpr Field<TablePtr> VELOCITY{"velocity"};
inline constexpr Field<TablePtr> VELOCITY_IMPULSE{"velocityImpulse"};
inline constexpr Field<TablePtr> LAST_VELOCITY_IMPULSE{"lastVelocityImpulse"};
inline constexpr Field<TablePtr> ACCELERATION{"acceleration"};
inline constexpr Field<bool> MANUAL_VELOCITY{"manualVelocity"};
inline constexpr Field<double> FALLING_TIMER{"fallingTimer"};
// The facing, 1 or -1; also the facing of the goal and the spawn point, which the actors and
// the level runtime read.
inline constexpr Field<double> DIRECTION{"direction"};
// The fields of a vector record.
inline constexpr Field<double> VEC_X{"x"};
inline constexpr Field<double> VEC_Y{"y"};

// --- Contacts.
// The fixtures touching the body fixture, in the order their contacts began.
inline constexpr Field<TablePtr> CONTACTING_FIXTURES{"contactingFixtures"};
// Fixture -> its contact's info record: the normals (vectors) and the separation.
inline constexpr Field<TablePtr> CONTACTING_FIXTURE_WITH_INFO{"contactingFixtureWithInfo"};
inline constexpr Field<TablePtr> INFO_NORMALS{"normals"};
inline constexpr Field<double> INFO_SEPARATION{"separation"};
// The debug view's contact points, each a record of a position and a normal (vectors).
inline constexpr Field<TablePtr> CONTACTS{"contacts"};
inline constexpr Field<TablePtr> DEBUG_POSITION{"position"};
inline constexpr Field<TablePtr> DEBUG_NORMAL{"normal"};

// --- Animation, and the older action layer.
inline constexpr Field<int> ANIM_STATE{"animState"};
inline constexpr Field<std::string> ACTION_STATE{"actionState"};
inline constexpr Field<Value> ON_GROUND_ACTION{"onGroundAction"};

// --- What the hero and the enemies both keep.
inline constexpr Field<double> BASE_COLL_OFFSET_X{"baseCollOffsetX"};
// The lever being thrown and the hold switch being held (game objects).
inline constexpr Field<Value> TOGGLING_SWITCH{"togglingSwitch"};
inline constexpr Field<Value> HOLD_SWITCH_OBJECT{"holdSwitchObject"};

// --- Fields of level objects' records.
// A star's: carried by a pawn.
inline constexpr Field<bool> STAR_HOLD{"hold"};

}  // namespace quop::actor
