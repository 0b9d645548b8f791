// The fields of the records that the facade captures of engine components (fetchdata_<kind>
// and applydata_<kind>), declared once per kind. Stored levels and the editor's undo records
// keep these names.
#pragma once

#include <string>

#include "engine/scene/field.h"

namespace quop {

namespace bitmapsource_fields {
inline constexpr Field<std::string> DESC_FILENAME{"descFilename"};
inline constexpr Field<bool> IS_PAUSED{"isPaused"};
inline constexpr Field<int> BITMAPSOURCE_TYPE{"bitmapsource_type"};
inline constexpr Field<double> CENTER_POINT_X{"center_point_x"};
inline constexpr Field<double> CENTER_POINT_Y{"center_point_y"};
}  // namespace bitmapsource_fields

// The text drawer's colour record.
namespace text_color_fields {
inline constexpr Field<double> R{"r"};
inline constexpr Field<double> G{"g"};
inline constexpr Field<double> B{"b"};
inline constexpr Field<double> A{"a"};
}  // namespace text_color_fields

namespace particle_emitter_fields {
inline constexpr Field<std::string> FILENAME{"filename"};
inline constexpr Field<bool> PAUSED{"paused"};
inline constexpr Field<double> FREQUENCY{"frequency"};
inline constexpr Field<double> MAX_SPEED{"maxSpeed"};
inline constexpr Field<double> MIN_SPEED{"minSpeed"};
inline constexpr Field<double> ACCELERATION{"acceleration"};
inline constexpr Field<double> MAX_DIRECTION{"maxDirection"};
inline constexpr Field<double> MIN_DIRECTION{"minDirection"};
inline constexpr Field<double> MAX_ALPHA{"maxAlpha"};
inline constexpr Field<double> MIN_ALPHA{"minAlpha"};
inline constexpr Field<double> MAX_ROTATION_SPEED{"maxRotationSpeed"};
inline constexpr Field<double> MIN_ROTATION_SPEED{"minRotationSpeed"};
inline constexpr Field<double> MAX_LIFE{"maxLife"};
inline constexpr Field<double> MIN_LIFE{"minLife"};
inline constexpr Field<int> SHAPE{"shape"};
inline constexpr Field<double> WIDTH{"width"};
inline constexpr Field<double> HEIGHT{"height"};
inline constexpr Field<double> RADIUS{"radius"};
}  // namespace particle_emitter_fields

// The keyframe animation's record, and each of its frames' (points as {x, y}).
namespace animation_fields {
inline constexpr Field<bool> LOOP{"loop"};
inline constexpr Field<TablePtr> FRAMES{"frames"};
inline constexpr Field<bool> PLAYING{"playing"};
inline constexpr Field<int> PLAYING_SLOT{"playing_slot"};
inline constexpr Field<double> CURRENT_TIME{"current_time"};
inline constexpr Field<Value> ANCHOR_POSITION{"anchor_position"};
inline constexpr Field<double> ANCHOR_ROTATION{"anchor_rotation"};
inline constexpr Field<double> FRAME_TIME{"time"};
inline constexpr Field<std::string> FRAME_BITMAP_NAME{"bitmap_name"};
inline constexpr Field<Value> FRAME_POSITION{"position"};
inline constexpr Field<Value> FRAME_SCALE{"scale"};
inline constexpr Field<double> FRAME_ROTATION{"rotation"};
inline constexpr Field<double> FRAME_ALPHA{"alpha"};
}  // namespace animation_fields

namespace body_fields {
inline constexpr Field<int> BODY_TYPE{"bodyType"};
inline constexpr Field<bool> ACTIVE{"active"};
inline constexpr Field<bool> AWAKE{"awake"};
}  // namespace body_fields

// The shape's sizes by kind: a box's half sizes, an edge's ends (points), a circle's radius.
namespace fixture_fields {
inline constexpr Field<int> FIXTURE_TYPE{"fixtureType"};
inline constexpr Field<double> CENTER_X{"center_x"};
inline constexpr Field<double> CENTER_Y{"center_y"};
inline constexpr Field<double> HALF_WIDTH{"halfWidth"};
inline constexpr Field<double> HALF_HEIGHT{"halfHeight"};
inline constexpr Field<Value> EDGE_A{"a"};
inline constexpr Field<Value> EDGE_B{"b"};
inline constexpr Field<double> RADIUS{"radius"};
inline constexpr Field<int> COLLISION_ID{"collisionId"};
inline constexpr Field<double> DENSITY{"density"};
inline constexpr Field<double> FRICTION{"friction"};
inline constexpr Field<double> RESTITUTION{"restitution"};
inline constexpr Field<bool> IS_SENSOR{"isSensor"};
// The fixture's tag (what an actor's sensor is for), stored only when it has one.
inline constexpr Field<int> TAG{"tag"};
}  // namespace fixture_fields

namespace joint_fields {
inline constexpr Field<int> JOINT_TYPE{"jointType"};
inline constexpr Field<Value> BODY_A{"body_a"};
inline constexpr Field<Value> BODY_B{"body_b"};
inline constexpr Field<Value> ANCHOR_A{"anchor_a"};
inline constexpr Field<Value> ANCHOR_B{"anchor_b"};
}  // namespace joint_fields

// A point record {x, y}.
namespace point_fields {
inline constexpr Field<double> X{"x"};
inline constexpr Field<double> Y{"y"};
}  // namespace point_fields

}  // namespace quop
