// What every level object shares: its functions bound by name and named in level files by
// permanent id, its designer fields (typed parameters and references), the trigger protocol
// by which a sender (switch, plate) drives its responder (door, platform), the locked and
// unlocked art of responders, the idle clock of decorations, the errors of broken level data
// and the pick-up moves.
//
// Calls across the layers: the level objects define their functions in the function
// registry (the hero and the level runtime reach them by name), and call the level runtime
// and the actor interface directly, since both lie below them.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "actor/actor_fields.h"
#include "core/user_data_desc.h"
#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"
#include "level/sender_fields.h"

namespace quop {

class BitmapSource;
class Node;

// --- Bound functions.

// A function bound to components: the engine calls it with the component as its only
// argument. Registered once under `name`; an error it raises for broken level data
// (ProgrammingError) is logged with the name and stops only this object, never the level.
const Function* defineComponentFunction(std::string_view name,
                                        std::function<void(UserComponent&)> fn);

// A contact function, run by the fixture it is set on. `function` is its registry entry,
// under whose permanent id level files name it; `native` is what the fixture runs. Called
// by name, the entry takes (own fixture, other fixture, list of {position, normal},
// separation).
struct ContactHandler {
  const Function* function = nullptr;
  ContactFunction native;
};
struct PreSolveHandler {
  const Function* function = nullptr;
  PreSolveFunction native;
};
ContactHandler defineContactHandler(std::string_view name, ContactFunction fn);
// The fields of an entry of that list: vectors.
inline constexpr Field<TablePtr> CONTACT_POSITION{"position"};
inline constexpr Field<TablePtr> CONTACT_NORMAL{"normal"};
// A pre-solve answers true to disable the contact for this step.
PreSolveHandler definePreSolveHandler(std::string_view name, PreSolveFunction fn);
// Sets the fixture's begin, end or pre-solve callback to the handler.
void setBeginContact(Fixture& fixture, const ContactHandler& handler);
void setEndContact(Fixture& fixture, const ContactHandler& handler);
void setPreSolve(Fixture& fixture, const PreSolveHandler& handler);
// Clears all three callbacks (a kind's "onEnd").
void clearContacts(Fixture& fixture);

// Binds each function under its name on the component (a kind's init function).
void bindFunctions(UserComponent& comp,
                   std::initializer_list<std::pair<std::string_view, const Function*>> named);

// Binds `handler` under `name` and makes it the component's handler of the engine's
// animation-end message (the end of a bitmap source's or keyframe animation's once-play).
void handleAnimationEnd(UserComponent& comp, std::string_view name, const Function* handler);

// Loads `descName` into the source to play once. False when that play cannot end (no
// source, missing art, a looping or still picture): the caller then does not wait for it.
bool playOnce(BitmapSource* source, std::string_view descName);
// Frees the component's node with its subtree at the next commit of the step; once, however
// often it is asked.
void releaseNodeOf(const UserComponent& comp);

// --- Permanent ids: a kind's functions are named type id x USERTYPE_ID_INTERVAL + n.

// Declares `inOrder` under n = 1, 2, 3 ... of `type`; a null entry keeps its number free.
void declarePermanents(int type, std::initializer_list<const Function*> inOrder);
// Declares one function under its n of `type`.
void declarePermanent(int type, int n, const Function* function);

// --- Record fields that every kind means the same way.

// Set by the start: the object is in play.
inline constexpr Field<bool> STARTED{"started"};
// The seconds the kind's own clock has run (a typed number where the designer sets it).
inline constexpr Field<double> ELAPSED_TIME{"elapsedTime"};
// The way the object faces or travels: 1 or -1, and 0 for a travel at rest. The actors' own
// field, since they and the level runtime read the goal's and the spawn point's.
using actor::DIRECTION;

// --- Designer fields.

// A field as the designer set it is read with paramValue, paramNumber and paramBool
// (core/user_data_desc.h): the value a typed parameter holds, else the plain value.
// Writes a field the way the designer keeps it: into its typed parameter when it holds one
// (so the editor still shows it with its step), else as a plain value.
void setFieldValue(Table& record, std::string_view key, const Value& value);
// The component a typed reference field holds; null when unset or once it is destroyed.
UserComponent* fieldComponent(const Table& record, std::string_view key);
// A typed number for the editor, shown with up and down buttons of `step`.
Value numberParameter(double value, double step = 1);
// An empty typed reference to a component of `componentType` (WILDCARD_TYPE for any).
Value referenceParameter(int componentType);

// The same through a kind's declared fields. A designer field holds its typed parameter
// (numberParameter, referenceParameter) or a plain value of the field's type.
template <class T>
Value paramValue(const Table& record, const Field<T>& field) {
  return paramValue(record, field.name);
}
inline double paramNumber(const Table& record, const Field<double>& field, double fallback = 0) {
  return paramNumber(record, field.name, fallback);
}
inline bool paramBool(const Table& record, const Field<bool>& field, bool fallback = false) {
  return paramBool(record, field.name, fallback);
}
template <class T>
void setFieldValue(Table& record, const Field<T>& field, std::type_identity_t<T> value) {
  setFieldValue(record, field.name, Value(std::move(value)));
}
inline UserComponent* fieldComponent(const Table& record, const Field<Value>& field) {
  return fieldComponent(record, field.name);
}
// Stores a typed parameter as the field, for the designer to edit.
template <class T>
void setParameter(Table& record, const Field<T>& field, Value parameter) {
  record.set(Value(field.name), std::move(parameter));
}

// --- Records inside a record: lists and vectors ({x, y}).

// The record the field holds, made (in place of anything else) when there is none.
TablePtr ensureTable(Table& record, const Field<TablePtr>& field);
// The vector the field holds; (0, 0) when there is none.
Vec2 readVec(const Table& record, const Field<TablePtr>& field);
// Writes x and y into the field's record, keeping it (whoever holds it sees the change);
// makes the record when there is none.
void writeVec(Table& record, const Field<TablePtr>& field, Vec2 v);

// --- The trigger protocol.

// The sender's responder: a typed reference (responderParameter).
using sender_fields::RESPONDER;
// The sender's on (true) or off.
inline constexpr Field<bool> STATE{"state"};
// A responder that runs only while it is triggered, and whether it is.
inline constexpr Field<bool> NEED_TRIGGER{"needTrigger"};
inline constexpr Field<bool> TRIGGERED{"triggered"};

// An empty reference that takes a component of any type.
Value responderParameter();
// The component the sender's `responder` names; null when unset or destroyed.
UserComponent* responderOf(const UserComponent& sender);
// Calls "onTriggerOn", "onTriggerOff" or "onAction" on the responder. With no responder,
// or one without that function, nothing happens; nothing is remembered of what was sent.
void triggerOn(const UserComponent& sender);
void triggerOff(const UserComponent& sender);
void triggerAction(const UserComponent& sender);

// --- Locked and unlocked art ("<name>_locked.yaml" off, "<name>_unlocked.yaml" on).

// The description name for the state: "_locked.yaml" and "_unlocked.yaml" swapped; a name
// with neither comes back unchanged.
std::string lockedArtName(std::string_view descName, bool unlocked);
// Loads the bitmap source's description for the state (unchanged names load again).
void showLockedArt(BitmapSource& source, bool unlocked);
// The same for every bitmap source of the node and its descendants.
void showLockedArtInTree(Node& root, bool unlocked);

// Runs `fn`, logging a broken-data error it raises with `label` instead of letting it out:
// for contact callbacks, which the physics world calls and which may not throw.
template <class F>
void guardBrokenData(std::string_view label, F&& fn) {
  try {
    fn();
  } catch (const ProgrammingError& e) {
    logError(label, ": ", e.what());
  }
}

// --- Idle animations of the decorations (the dog, the girl at the goal).

inline constexpr Field<Value> IDLE_SOURCE{"bitmapsource"};
inline constexpr Field<bool> DOING_ACTION{"doingAction"};
inline constexpr Field<double> ANIMATION_TIMER{"animationTimer"};

// Starts the idle clock: the object's bitmap source kept in `bitmapsource`, no idle playing
// (`doingAction`), and `handler` bound under `endName` for the end of an idle's play.
void startIdleClock(UserComponent& comp, std::string_view endName, const Function* handler);
// One step of the idle clock (`animationTimer`): past `every` seconds it starts over, and
// loads `pick()` into the kept source when no idle plays. Before the start (`doingAction`
// unset) nothing is chosen. True when an idle was loaded.
bool stepIdleClock(Table& record, double every, const char* (*pick)());

// --- Objects and their components.

// The first user component of exactly `type` on the object; null when there is none.
UserComponent* userComponentOf(const GameObject* go, int type);
// Broken level data: the component of kind T on the object, else ProgrammingError(message).
template <class T>
T& requireComponent(const UserComponent& comp, const char* message) {
  GameObject* go = comp.gameObject();
  T* found = go ? go->get<T>() : nullptr;
  if (!found) throw ProgrammingError(message);
  return *found;
}

// --- Pick-ups.

// Whether the save record lets a special item of `category` (and `itemId`) appear in the
// level being played; true when no save record answers.
bool canSpecialItemAppear(int category, std::optional<int> itemId = std::nullopt);
// Takes the look and the contacts off a special item that may not appear: its animation,
// fixture and bitmap source go (each only when present); the node stays, empty.
void hideSpecialItem(GameObject& go);
// Moves the node under the current scene, where it is in the world (a pop then plays in
// world space, free of whatever carried it); false without a current scene.
bool moveToCurrentScene(Node& node);

}  // namespace quop
