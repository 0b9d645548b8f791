// The door: a responder that slides open ("onTriggerOn", 1 s for the whole way) and shut
// ("onTriggerOff", 10 s) by the height of its box, from wherever it stands; it is placed
// shut unless the designer marks it open.
#pragma once

#include "engine/scene/field.h"

namespace quop {

class UserComponent;

// The door's own fields; its `direction` is the slide under way (-1 opening, 1 shutting).
namespace door_fields {
inline constexpr Field<bool> MOVING{"moving"};
// The designer's: placed open. At run time whether it stands open (false while it opens,
// true while it shuts).
inline constexpr Field<bool> OPEN{"open"};
inline constexpr Field<double> TOTAL_PROGRESS{"totalProgress"};
inline constexpr Field<double> PROGRESS{"progress"};
inline constexpr Field<double> OPEN_SPEED{"openSpeed"};
inline constexpr Field<double> CLOSE_SPEED{"closeSpeed"};
// Its art at the start, loaded again on each arrival.
inline constexpr Field<std::string> FILENAME{"filename"};
inline constexpr Field<TablePtr> CLOSED_POSITION{"closedPosition"};
inline constexpr Field<TablePtr> OPEN_POSITION{"openPosition"};
}  // namespace door_fields

// The record {moving false, totalProgress 10, progress 0, open false, openSpeed 10,
// closeSpeed 1}, the update function, "onStart", "onTriggerOn" and "onTriggerOff".
void initDoorComponent(UserComponent& comp);

// Registers the door's functions by name and under their permanent ids (its start function
// under the spawn point's second id, as level files name it). Calling it again changes
// nothing.
void setupDoor();

}  // namespace quop
