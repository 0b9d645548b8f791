// The red apple's designer knobs: the fields of its component record with their defaults,
// and the editor's red apple (GAMEPLAY_NEW_REDAPPLE_TYPE), which shows no record and keeps
// its eight patrol knobs in its component's data blob, read and written through the
// redapple_get_<knob> and redapple_set_<knob> accessors.
//
// Blob layout (little-endian), version 1, 21 bytes:
//   0-1   'R' 'A'
//   2     layout version, 1
//   3     flags: bit 0 trapSensitive, 1 collisionSensitive, 2 playerSensitive, 3 avoidTrap,
//         4 leapOfFaith, 5 avoidCollision; bits 6 and 7 are 0
//   4-11  collisionSight, IEEE double, finite and not below 0
//   12-19 patrolSight, the same
//   20    0, kept for a later layout
// An empty blob is a red apple never edited: the defaults. Anything else that does not read
// as this layout gives the defaults and a log line.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "actor/enemy/redapple/redapple_constants.h"
#include "engine/scene/value.h"

namespace quop {
class GameObject;
class UserComponent;
}  // namespace quop

namespace quop::actor::enemy::redapple {

// The eight knobs the patrol reads and the editor's red apple lets the designer change.
struct PatrolKnobs {
  bool trapSensitive = true;
  bool collisionSensitive = true;
  bool playerSensitive = true;
  double collisionSight = COLLISION_SIGHT;
  double patrolSight = PATROL_SIGHT;
  bool avoidTrap = true;
  bool leapOfFaith = true;
  bool avoidCollision = true;
  bool operator==(const PatrolKnobs&) const = default;
};

inline constexpr uint8_t KNOB_BLOB_VERSION = 1;
inline constexpr size_t KNOB_BLOB_SIZE = 21;

std::vector<uint8_t> encodeKnobs(const PatrolKnobs& knobs);
// The knobs of a blob; the defaults for an empty one, and with a log line for one that does
// not read as the layout above.
PatrolKnobs decodeKnobs(std::span<const uint8_t> blob);

// A fresh record of the sixteen designer fields at their defaults.
TablePtr designerRecord();
// The record's knobs, each from the record where it is a flag (or a number, as older levels
// store flags) or a finite number as it should be, else its default.
PatrolKnobs knobsOf(const Table& record);
void writeKnobs(Table& record, const PatrolKnobs& knobs);
// Puts every designer field that is missing, or of the wrong kind, back to its default, with
// a log line naming it (a damaged level).
void repairDesignerFields(Table& record);

// The editor's red apple component of the object; null, with a log line naming `caller`,
// when it has none.
UserComponent* newRedAppleOf(const GameObject* go, const char* caller);

}  // namespace quop::actor::enemy::redapple

namespace quop {

// The editor's knob accessors, each for the object that carries the editor's red apple. On
// an object without one the getters answer the default and the setters do nothing (both
// logged). A setter changes the knob at once, also for a red apple that plays.
bool redapple_get_avoidcollision(const GameObject* go);
bool redapple_get_avoidtrap(const GameObject* go);
bool redapple_get_leapoffaith(const GameObject* go);
bool redapple_get_trapsensitive(const GameObject* go);
bool redapple_get_playersensitive(const GameObject* go);
bool redapple_get_collisionsensitive(const GameObject* go);
double redapple_get_collisionsight(const GameObject* go);
double redapple_get_patrolsight(const GameObject* go);
void redapple_set_avoidcollision(GameObject* go, bool on);
void redapple_set_avoidtrap(GameObject* go, bool on);
void redapple_set_leapoffaith(GameObject* go, bool on);
void redapple_set_trapsensitive(GameObject* go, bool on);
void redapple_set_playersensitive(GameObject* go, bool on);
void redapple_set_collisionsensitive(GameObject* go, bool on);
// A length below 0 is taken as 0, one that is not a number is ignored (both logged).
void redapple_set_collisionsight(GameObject* go, double length);
void redapple_set_patrolsight(GameObject* go, double length);
// Copies the eight knobs of a record laid out as the script red apple's into the editor's
// red apple component; a knob missing from the record, or of the wrong kind, is kept.
void redapple_fetchdata(UserComponent* comp, const TablePtr& record);

}  // namespace quop
