// Property observers: functions told of every write to one field of one engine object
// (the editor's inspector shows live values through them). While an object of a kind is
// observed, the kind's shared write behaviour is replaced by one that also reports.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/scene/value.h"

namespace quop {

struct ObservedType;

using ObserverFn =
    std::function<void(EngineObject& object, std::string_view field, const Value& value)>;
// An observer; registrations are told apart by the identity of this pointer.
using ValueObserver = std::shared_ptr<const ObserverFn>;
ValueObserver makeValueObserver(ObserverFn fn);

// Appends the observer to the field's list and calls it at once with the field's current
// value (nothing when the kind has no such field). Registering one observer twice makes
// two calls per change. Observers of an object that is destroyed are dropped.
void registerValueObserver(const ObjectRef& object, std::string_view valueName,
                           const ValueObserver& observer);
// Removes the first registration of the observer for the field; the object leaves the
// registry when no field of it is observed, and its kind gets its own write behaviour back
// once none of its objects is observed. Throws "Incorrect regCount: <kind>" on an
// unbalanced count, which the invariants rule out.
void unregisterValueObserver(const ObjectRef& object, std::string_view valueName,
                             const ValueObserver& observer);
// Calls the field's observers in registration order; nothing when there are none. Also
// defined as the named function "triggerValueChange" (object, name, value) once any
// observer was registered, so that engine code can report changes by name.
void triggerValueChange(EngineObject& object, std::string_view valueName, const Value& value);
// Logs "Leak object: ", "Leak handler name: " per field, and "Property handler count: N".
void debugPropertyHandler();

// For checks: objects in the registry, and prepared objects counted for a kind.
size_t observedObjectCount();
int observedKindCount(const ObservedType& kind);

}  // namespace quop
