// The fields of an enemy's record beside every actor's (actor/actor_fields.h), declared once:
// its body's sizes and the patrol's knobs, which designers set, and what its pawn keeps.
#pragma once

#include "engine/scene/field.h"

namespace quop::actor::enemy {

inline constexpr Field<double> ACTOR_WIDTH{"actorWidth"};
inline constexpr Field<double> ACTOR_HEIGHT{"actorHeight"};
inline constexpr Field<double> BASE_COLL_OFFSET_Y{"baseCollOffsetY"};
inline constexpr Field<double> WALK_SPEED_SETTING{"walkSpeed"};
inline constexpr Field<double> RUN_SPEED_SETTING{"runSpeed"};
inline constexpr Field<double> CLIMB_SPEED_SETTING{"climbSpeed"};
inline constexpr Field<double> JUMP_SPEED_SETTING{"jumpSpeed"};

// --- The patrol's knobs: what it reacts to, what it avoids, how far it looks.
inline constexpr Field<bool> TRAP_SENSITIVE{"trapSensitive"};
inline constexpr Field<bool> COLLISION_SENSITIVE{"collisionSensitive"};
inline constexpr Field<bool> PLAYER_SENSITIVE{"playerSensitive"};
inline constexpr Field<bool> AVOID_TRAP{"avoidTrap"};
inline constexpr Field<bool> LEAP_OF_FAITH{"leapOfFaith"};
inline constexpr Field<bool> AVOID_COLLISION{"avoidCollision"};
inline constexpr Field<double> COLLISION_SIGHT_SETTING{"collisionSight"};
inline constexpr Field<double> PATROL_SIGHT_SETTING{"patrolSight"};

// --- The chase sound playing, and its id.
inline constexpr Field<bool> PLAYING_SOUND{"playingSound"};
inline constexpr Field<Value> SOUND_ID{"soundID"};

// --- The pawn's own record: the stars it carries.
inline constexpr Field<int> STAR_COUNT{"starCount"};

}  // namespace quop::actor::enemy
