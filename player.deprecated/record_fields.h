// The fields of an earlier actor's record, each declared once: the actor component's
// `extra_data` holds the pawn, the controller and all the state of both.
#pragma once

#include <functional>

#include "core/actor_states.h"
#include "engine/base/geometry.h"
#include "engine/scene/field.h"
#include "engine/scene/value.h"

namespace quop::legacy_actor {

// The numbered action states of core/actor_states.h; the names the shared namespace does
// not take (they name live states too) are taken here.
using legacy::ActionState;
using legacy::ATTACK;
using legacy::BOUNCEAWAY;
using legacy::CLIMBDOWN;
using legacy::CLIMBUP;
using legacy::CRAWL;
using legacy::INVALID;

// The pawn's fields, the two objects among them.
namespace pawn_fields {
inline constexpr Field<Value> PAWN{"pawn"};
inline constexpr Field<Value> CONTROLLER{"controller"};

inline constexpr Field<bool> ALIVE{"alive"};
inline constexpr Field<bool> STARTED{"started"};
// The other fixtures in contact, one entry per begin contact.
inline constexpr Field<TablePtr> CONTACTING_FIXTURES{"contactingFixtures"};
// Contact points for the debug view: {normal, position} in the body's frame.
inline constexpr Field<TablePtr> CONTACTS{"contacts"};
inline constexpr Field<TablePtr> CONTACT_NORMAL{"normal"};
inline constexpr Field<TablePtr> CONTACT_POSITION{"position"};
// Description file names by action state (entry n for state n).
inline constexpr Field<TablePtr> ANIMATION_SET{"animationSet"};
inline constexpr Field<double> WALK_SPEED{"walkSpeed"};
inline constexpr Field<double> RUN_SPEED{"runSpeed"};
inline constexpr Field<double> JUMP_SPEED{"jumpSpeed"};
inline constexpr Field<double> HOLD_WALK_SPEED{"holdWalkSpeed"};
inline constexpr Field<bool> DEBUG_DRAW{"debugDraw"};
inline constexpr Field<TablePtr> VELOCITY{"velocity"};
inline constexpr Field<TablePtr> VELOCITY_IMPULSE{"velocityImpulse"};
inline constexpr Field<int> ACTION_STATE{"actionState"};
inline constexpr Field<bool> PAUSE{"pause"};
inline constexpr Field<int> ON_GROUND_ACTION{"onGroundAction"};
inline constexpr Field<double> FALLING_TIMER{"fallingTimer"};
inline constexpr Field<double> TRAMPLE_TIMER{"trampleTimer"};
inline constexpr Field<double> IDLE_TIMER{"idleTimer"};
// +1 right, -1 left.
inline constexpr Field<int> DIRECTION{"direction"};
}  // namespace pawn_fields

// The enemy controller's.
namespace enemy_fields {
inline constexpr Field<bool> AVOID_TRAP{"avoidTrap"};
inline constexpr Field<bool> AVOID_COLLISION{"avoidCollision"};
inline constexpr Field<double> COLLISION_SIGHT{"collisionSight"};
inline constexpr Field<double> PATROL_SIGHT{"patrolSight"};
inline constexpr Field<bool> STOP_WHEN_IDLE{"stopWhenIdle"};
inline constexpr Field<bool> LAST_SAW_PLAYER{"lastSawPlayer"};
inline constexpr Field<bool> PLAYER_SENSITIVE{"playerSensitive"};
inline constexpr Field<bool> TRAP_SENSITIVE{"trapSensitive"};
inline constexpr Field<bool> COLLISION_SENSITIVE{"collisionSensitive"};
inline constexpr Field<bool> LEAP_OF_FAITH{"leapOfFaith"};
}  // namespace enemy_fields

// The pineapple's.
namespace pineapple_fields {
inline constexpr Field<double> FREQUENCY{"frequency"};
inline constexpr Field<double> TIMER{"timer"};
inline constexpr Field<double> ATTACK_SIM_TIMER{"attackSimTimer"};
inline constexpr Field<bool> ATTACKED{"attacked"};
}  // namespace pineapple_fields

// The hero's: his pawn's, his controller's, and those of level objects that he reads.
namespace player_fields {
inline constexpr Field<double> INIT_DIRECTION{"initDirection"};
inline constexpr Field<double> CRAWL_SPEED{"crawlSpeed"};
inline constexpr Field<double> JUMP_HORIZONTAL_SPEED{"jumpHorizontalSpeed"};
inline constexpr Field<Value> TUTORIAL_NODE{"tutorialNode"};
inline constexpr Field<Value> BUBBLE1{"bubble1"};
inline constexpr Field<Value> BUBBLE2{"bubble2"};
inline constexpr Field<bool> IN_BUSH{"inBush"};

// His controller's.
inline constexpr Field<TablePtr> SENSORED_FIXTURES{"sensoredFixtures"};
inline constexpr Field<TablePtr> THROW_FORCE{"throwForce"};
inline constexpr Field<TablePtr> CRAWL_SENSOR_FIXTURES{"crawlSensorFixtures"};
inline constexpr Field<TablePtr> CRAWL_HELPER_SENSOR_FIXTURES{"crawlHelperSensorFixtures"};
inline constexpr Field<bool> BUTTON_HOLDING{"buttonHolding"};

// The goal's facing and the tutorial area's prompt number.
inline constexpr Field<double> GOAL_DIRECTION{"direction"};
inline constexpr Field<double> TUTORIAL_INDEX{"index"};
}  // namespace player_fields

// --- Vectors {x, y}.
// The vector the field holds; (0, 0) when there is none.
Vec2 vec(const Table& record, const Field<TablePtr>& field);
// Writes x and y into the field's record itself, so that whoever holds that record sees
// the change; makes the record when there is none.
void setVec(Table& record, const Field<TablePtr>& field, Vec2 v);
TablePtr makeVec(Vec2 v);

// --- Lists of engine objects (fixtures), in order of arrival.
// The list the field holds, made when there is none.
TablePtr list(Table& record, const Field<TablePtr>& field);
void listAppend(Table& record, const Field<TablePtr>& field, const Value& item);
// Takes out the first entry equal to `item`; false when there is none.
bool listRemoveFirst(Table& record, const Field<TablePtr>& field, const Value& item);
bool listEmpty(const Table& record, const Field<TablePtr>& field);
// True when some entry of the list satisfies `test`.
bool listAny(const Table& record, const Field<TablePtr>& field,
             const std::function<bool(const Value&)>& test);

}  // namespace quop::legacy_actor
