// The door: a responder that slides open ("onTriggerOn", 1 s for the whole way) and shut
// ("onTriggerOff", 10 s) by the height of its box, from wherever it stands; it is placed
// shut unless the designer marks it open.
#pragma once

namespace quop {

class UserComponent;

// The record {moving false, totalProgress 10, progress 0, open false, openSpeed 10,
// closeSpeed 1}, the update function, "onStart", "onTriggerOn" and "onTriggerOff".
void initDoorComponent(UserComponent& comp);

// Registers the door's functions by name and under their permanent ids (its start function
// under the spawn point's second id, as level files name it). Calling it again changes
// nothing.
void setupDoor();

}  // namespace quop
