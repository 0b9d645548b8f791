// The fields of the hero's record beside every actor's (actor/actor_fields.h), and of the
// records inside it and inside his controller's own record, declared once.
#pragma once

#include "engine/scene/field.h"

namespace quop::actor::player {

// --- Body and settings.
inline constexpr Field<double> BODY_WIDTH{"playerWidth"};
inline constexpr Field<double> BODY_HEIGHT{"playerHeight"};
inline constexpr Field<double> INIT_DIRECTION{"initDirection"};
inline constexpr Field<double> HOLD_WALK_SPEED_SETTING{"holdWalkSpeed"};
inline constexpr Field<double> WALK_SPEED_SETTING{"walkSpeed"};
inline constexpr Field<double> RUN_SPEED_SETTING{"runSpeed"};
inline constexpr Field<double> JUMP_SPEED_SETTING{"jumpSpeed"};
inline constexpr Field<double> CRAWL_SPEED_SETTING{"crawlSpeed"};
inline constexpr Field<double> JUMP_HORIZONTAL_SPEED_SETTING{"jumpHorizontalSpeed"};
inline constexpr Field<TablePtr> THROW_FORCE{"throwForce"};
inline constexpr Field<bool> DOUBLE_JUMP_ENABLED{"doubleJumpEnabled"};
inline constexpr Field<Value> TUTORIAL_NODE{"tutorialNode"};

// --- The sensors' lists of fixtures, and the hammers among the front sensor's.
inline constexpr Field<TablePtr> SENSORED_FIXTURES{"sensoredFixtures"};
inline constexpr Field<double> HAMMER_SENSORED{"hammerSensored"};
inline constexpr Field<TablePtr> CRAWL_SENSOR_FIXTURES{"crawlSensorFixtures"};
inline constexpr Field<TablePtr> CRAWL_HELPER_SENSOR_FIXTURES{"crawlHelperSensorFixtures"};
inline constexpr Field<TablePtr> JUMP_BOTTOM_SENSOR_FIXTURES{"jumpBottomSensorFixtures"};

// --- The taps and what they started.
inline constexpr Field<bool> BUTTON_HOLDING{"buttonHolding"};
inline constexpr Field<bool> ACTIVE_JUMP{"activeJump"};
inline constexpr Field<bool> DOUBLE_JUMPED{"doubleJumped"};
inline constexpr Field<Value> BOOT_OBJECT{"bootObject"};
inline constexpr Field<bool> KICKED_ASS{"kickedAss"};
inline constexpr Field<bool> IN_BUSH{"inBush"};

// --- Hanging: the ledge's record (its game object and two points in its local space, as
// vectors), the flip's timer and the hold's offset.
inline constexpr Field<TablePtr> HANG_OBJECT_INFO{"hangObjectInfo"};
inline constexpr Field<Value> LEDGE_OBJECT{"game_object"};
inline constexpr Field<TablePtr> PIN_POINT{"pinPoint"};
inline constexpr Field<TablePtr> REF_POINT{"refPoint"};
inline constexpr Field<double> HANG_FLIP_TIMER{"hangFlipTimer"};
inline constexpr Field<double> PIN_OFFSET{"pinOffset"};

// --- The controller's own record: the tasks waiting for the walk (each a state and its
// animation), the stop's timer and fixture, the touched fixtures, and a fixture's mark of
// its last distance.
inline constexpr Field<TablePtr> TODO_TASK_STACK{"todoTaskStack"};
inline constexpr Field<Value> TASK_NEXT_STATE{"nextState"};
inline constexpr Field<Value> TASK_ANIM_STATE{"animState"};
inline constexpr Field<double> STOP_TIMER{"stopTimer"};
inline constexpr Field<Value> STOP_FIXTURE{"stopFixture"};
inline constexpr Field<TablePtr> FIXTURES{"fixtures"};
inline constexpr Field<double> LAST_DIFF{"lastDiff"};

}  // namespace quop::actor::player
