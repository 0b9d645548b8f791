/*
 * Keeps a registry of observed objects, keyed by liveness cell, and swaps a kind's write behaviour
 * for a reporting one while at least one object of that kind is listed. A write made through that
 * behaviour goes to the behaviour saved at the swap and then to triggerValueChange, which calls
 * the observers listed for the object and field. An object's stay runs from prepare, which counts
 * it towards its kind, to release, which uncounts it and puts the saved behaviour back at zero.
 * Registering, unregistering and the queries first drop destroyed objects, so that the counts stay
 * true.
 */
#include "core/property_observers.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/observe.h"

namespace quop {
namespace {

struct ObjectEntry {
  ObjectRef object;  // keeps the liveness cell (the registry key) from being reused
  // Null for an object that is not a component; then no behaviour is swapped and no kind is
  // counted for it.
  ObservedType* kind = nullptr;
  // Gives debugPropertyHandler a fixed listing order, which the unordered map cannot.
  uint64_t serial = 0;
  // The transparent std::less<> lets a field be looked up by string_view without building a
  // string.
  std::map<std::string, std::vector<ValueObserver>, std::less<>> fields;
};

struct KindEntry {
  // Observed objects of the kind, not observers: two observers on one object count once.
  int count = 0;
  std::shared_ptr<const WriteBehaviour> saved;  // null: a plain store
};

struct State {
  // An object is prepared exactly while it has an entry here; entries never hold empty
  // field lists.
  std::unordered_map<const Liveness*, ObjectEntry> handlers;
  std::unordered_map<ObservedType*, KindEntry> kinds;
};

void restoreAllKinds();

State& state() {
  // An engine reset gives the kinds their own write behaviour back before the registries
  // are emptied (hooks run in the order they were added).
  static const bool hooked = (addResetHook("core.propertyObserverKinds", restoreAllKinds), true);
  (void)hooked;
  return resettableState<State>("core.propertyObservers");
}

void restoreAllKinds() {
  for (auto& [kind, entry] : state().kinds) kind->behaviour = entry.saved ? *entry.saved : nullptr;
}

// Stores through the kind's earlier behaviour, then reports. Looked up at call time, so that
// the earlier behaviour stays the one saved when the kind was swapped.
WriteBehaviour observingBehaviour(ObservedType* kind) {
  return [kind](EngineObject& object, std::string_view field, const Value& v) {
    // Holding a shared pointer here keeps the earlier behaviour alive until its call returns, even
    // if that write leads to the kind's entry being erased.
    std::shared_ptr<const WriteBehaviour> saved;
    auto& kinds = state().kinds;
    if (auto it = kinds.find(kind); it != kinds.end()) saved = it->second.saved;
    if (saved && *saved) (*saved)(object, field, v);
    triggerValueChange(object, field, v);
  };
}

ObservedType* kindOf(EngineObject& object) {
  if (object.objectKind() != EngineObject::Kind::Component) return nullptr;
  return static_cast<Component&>(object).observedKind();
}

// Finds the object's entry or makes one. A new entry has no fields yet, so the caller must add an
// observer to it at once.
ObjectEntry& prepare(EngineObject& object) {
  State& s = state();
  const Liveness* key = object.liveness().get();
  if (auto it = s.handlers.find(key); it != s.handlers.end()) return it->second;
  ObjectEntry entry;
  entry.object = ObjectRef(&object);
  entry.kind = kindOf(object);
  entry.serial = object.serial();
  if (ObservedType* kind = entry.kind) {
    auto [it, fresh] = s.kinds.try_emplace(kind);
    // Only the first object of a kind saves and swaps. Saving again for a second one would record
    // the reporting behaviour as its own predecessor, and a write would then call itself without
    // end.
    if (fresh) {
      it->second.saved =
          kind->behaviour ? std::make_shared<const WriteBehaviour>(kind->behaviour) : nullptr;
      kind->behaviour = observingBehaviour(kind);
    }
    ++it->second.count;
  }
  return s.handlers.emplace(key, std::move(entry)).first->second;
}

void release(const Liveness* key) {
  State& s = state();
  auto it = s.handlers.find(key);
  if (it == s.handlers.end()) return;
  if (ObservedType* kind = it->second.kind) {
    logInfo("mt: ", kind->name);
    auto k = s.kinds.find(kind);
    // With two observed objects the count goes 2 to 1 and the reporting behaviour stays; the next
    // release takes it to 0 and restores. A kind with no entry gives 0 - 1 = -1 and throws before
    // the object's entry is erased.
    int count = (k == s.kinds.end() ? 0 : k->second.count) - 1;
    if (count < 0) throw ProgrammingError(concat("Incorrect regCount: ", kind->name));
    if (count == 0) {
      // Copied out before the erase below, which drops the entry's hold on the saved behaviour.
      kind->behaviour = k->second.saved ? *k->second.saved : nullptr;
      s.kinds.erase(k);
    } else {
      k->second.count = count;
    }
  }
  s.handlers.erase(it);
}

// Observers of destroyed objects can never be told anything again: drop them, so that
// their kind gets its own write behaviour back.
void dropDestroyed() {
  // Keys are gathered first because release erases from the map that the loop is walking.
  std::vector<const Liveness*> dead;
  for (auto& [key, entry] : state().handlers)
    if (entry.object.expired()) dead.push_back(key);
  for (const Liveness* key : dead) {
    logInfo("Property observers of a destroyed object dropped");
    release(key);
  }
}

void defineEntryPoint() {
  static bool defined = false;
  if (defined) return;
  defined = true;
  functions().define("triggerValueChange", [](CallArgs a) {
    if (EngineObject* o = arg(a, 0).asObject())
      triggerValueChange(*o, arg(a, 1).asText(), arg(a, 2));
    return Value();
  });
}

}  // namespace

ValueObserver makeValueObserver(ObserverFn fn) {
  return std::make_shared<const ObserverFn>(std::move(fn));
}

void registerValueObserver(const ObjectRef& object, std::string_view valueName,
                           const ValueObserver& observer) {
  defineEntryPoint();
  dropDestroyed();
  EngineObject* o = object.get();
  if (!o || !observer || !*observer) {
    logWarning("registerValueObserver: ", o ? "no observer" : "the object is gone",
               "; nothing registered for ", valueName);
    return;
  }
  ObjectEntry& entry = prepare(*o);
  // Listed before the first call below, so the observer can already unregister itself from inside
  // that call. The entry may be gone afterwards and is not used again.
  entry.fields[std::string(valueName)].push_back(observer);
  // Stays a default Value for an object that is not a component.
  Value current;
  if (o->objectKind() == EngineObject::Kind::Component)
    current = static_cast<Component*>(o)->field(valueName);
  (*observer)(*o, valueName, current);
}

void unregisterValueObserver(const ObjectRef& object, std::string_view valueName,
                             const ValueObserver& observer) {
  dropDestroyed();
  auto& handlers = state().handlers;
  auto it = handlers.find(object.cell());
  if (it == handlers.end()) return;
  auto& fields = it->second.fields;
  if (auto field = fields.find(valueName); field != fields.end()) {
    auto& list = field->second;
    if (auto pos = std::find(list.begin(), list.end(), observer); pos != list.end())
      list.erase(pos);
    // An observer that was not found leaves the list as it was; only a list emptied by the removal
    // goes.
    if (list.empty()) fields.erase(field);
  }
  if (fields.empty()) release(object.cell());
}

void triggerValueChange(EngineObject& object, std::string_view valueName, const Value& value) {
  auto& handlers = state().handlers;
  auto it = handlers.find(object.liveness().get());
  if (it == handlers.end()) return;
  auto field = it->second.fields.find(valueName);
  if (field == it->second.fields.end()) return;
  // A copy: observers may register or unregister while they are told.
  std::vector<ValueObserver> observers = field->second;
  // A reference of its own, since an observer may cause the entry to be erased during the loop.
  ObjectRef alive = it->second.object;
  // With observers A and B, if A unregisters B, B is still told of this value and misses the next;
  // one that A adds hears only later changes.
  for (const auto& observer : observers) {
    if (!alive) return;  // an observer destroyed the object
    (*observer)(object, valueName, value);
  }
}

void debugPropertyHandler() {
  dropDestroyed();
  std::vector<const ObjectEntry*> entries;
  for (const auto& [key, entry] : state().handlers) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const ObjectEntry* a, const ObjectEntry* b) { return a->serial < b->serial; });
  for (const ObjectEntry* e : entries) {
    logInfo("Leak object: ", e->object->describe());
    for (const auto& [name, list] : e->fields) logInfo("Leak handler name: ", name);
  }
  logInfo("Property handler count: ", entries.size());
}

size_t observedObjectCount() {
  dropDestroyed();
  return state().handlers.size();
}

int observedKindCount(const ObservedType& kind) {
  dropDestroyed();
  auto& kinds = state().kinds;
  // The cast only matches the map's key type; the kind is not modified.
  auto it = kinds.find(const_cast<ObservedType*>(&kind));
  return it == kinds.end() ? 0 : it->second.count;
}

}  // namespace quop
