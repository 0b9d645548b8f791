// The field records of the engine components that store their fields in one record: filled
// from a live component by fetchdata_<kind> and put back by applydata_<kind>. Node-tree
// saves and loads use them, and the editor uses them to undo the removal of a component.
// Field names are part of stored levels and of the editor's undo records. Each pair is also
// registered as a function of that name (arguments (component, record) and
// (component, version, record)).
#pragma once

#include <cstdint>

#include "engine/scene/value.h"

namespace quop {

class BitmapSource;
class Body;
class Fixture;
class Joint;
class ParticleEmitter;
class KeyframeAnimation;

// descFilename, isPaused, bitmapsource_type, center_point_x, center_point_y.
void fetchdata_bitmapsource(const BitmapSource& comp, Table& objectData);
// Loads the description, the paused flag of a keyframe source and (from 110621) the centre
// point scaled by the world unit; returns the component.
BitmapSource& applydata_bitmapsource(BitmapSource& comp, double version, const Table& objectData);

// bodyType, active, awake; returns the record.
TablePtr fetchdata_body(const Body& comp, TablePtr objectData);
void applydata_body(Body& comp, double version, const Table& objectData);

// fixtureType, center_x, center_y, the shape's sizes (halfWidth, halfHeight / a, b /
// radius), collisionId, density, friction, restitution, isSensor; returns the record.
TablePtr fetchdata_fixture(const Fixture& comp, TablePtr objectData);
void applydata_fixture(Fixture& comp, double version, const Table& objectData);

// jointType, body_a, body_b (the body components), anchor_a, anchor_b.
void fetchdata_joint(const Joint& comp, Table& objectData);
// Sets the recorded bodies and, when both are there, makes a revolute or distance joint
// between them; returns the component.
Joint& applydata_joint(Joint& comp, double version, const Table& objectData);

// filename, paused, frequency, the speed, direction, alpha, rotation speed and life ranges,
// acceleration, shape and its sizes.
void fetchdata_particle_emitter(const ParticleEmitter& comp, Table& objectData);
void applydata_particle_emitter(ParticleEmitter& comp, double version, const Table& objectData);

// loop, frames (slot 0's keys), playing, playing_slot, current_time, anchor_position,
// anchor_rotation.
void fetchdata_animation(const KeyframeAnimation& comp, Table& objectData);
void applydata_animation(KeyframeAnimation& comp, double version, const Table& objectData);

// Image versions from which a rebuild reads an argument (older images lack it).
inline constexpr double VERSION_TRANSFORM_LOOK = 110418;  // rotation, scale, z order
inline constexpr double VERSION_USER_RECORD = 110505;     // a user component's record
inline constexpr double VERSION_ANCHOR_AND_FUNCTIONS = 110506;
inline constexpr double VERSION_SPRITE_SIZE = 110613;  // draw size and tiling
inline constexpr double VERSION_CENTER_POINT = 110621;
inline constexpr double VERSION_SPRITE_ALPHA = 120117;
inline constexpr double VERSION_USER_BLOB = 120425;

}  // namespace quop
