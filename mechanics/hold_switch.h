// The hold switch: a crank with two gears that stays on only while an actor holds it (the
// hero from his tap to its release, the red apple while it stands holding it). Taking hold
// sends "onTriggerOn" to the responder, letting go "onTriggerOff"; while held both gears
// turn in the actor's walking direction. Its dotted line to the responder is drawn like the
// switch's, by its type's render function as well, so that loaded hold switches draw it.
//
// Actors reach it by name: "beginHoldSwitch" (game object, direction), "endHoldSwitch"
// (game object).
#pragma once

#include "engine/scene/field.h"

namespace quop {

class GameObject;
class UserComponent;

// The hold switch's own fields; its `direction` is the holder's walking direction.
namespace hold_switch_fields {
// The gears' nodes (its first and second child) and their speeds, radians per second.
inline constexpr Field<Value> GEAR1{"gear1"};
inline constexpr Field<Value> GEAR2{"gear2"};
inline constexpr Field<double> SPEED1{"speed1"};
inline constexpr Field<double> SPEED2{"speed2"};
}  // namespace hold_switch_fields

// The record {responder, needConnLine true, speed1 4, speed2 2 pi / 0.8}, the update and
// render functions and "onStart".
void initHoldSwitchComponent(UserComponent& comp);
// An actor walking in `direction` (+1 or -1) takes hold: the responder is told at once,
// even when it was held already.
void beginHoldSwitch(GameObject& holdSwitch, int direction);
// The actor lets go: the responder is told at once, even when nobody held it.
void endHoldSwitch(GameObject& holdSwitch);

// Registers the hold switch's functions by name and under their permanent ids, and its
// type's render function. Calling it again changes nothing.
void setupHoldSwitch();

}  // namespace quop
