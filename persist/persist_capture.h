// Inside the facade: the captures that turn live engine objects into rebuild calls, by kind,
// and the registration of the rebuild functions that bring them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "engine/image/image_rebuild.h"
#include "engine/scene/value.h"
#include "persist/persist_values.h"

namespace quop {

class Component;
class GameObject;
class Node;

// The nodes of the tree being saved: an engine object outside it is stored as nothing.
using SavedTree = std::unordered_set<const Node*>;

// The rebuild call of any engine object of the saved tree, or nothing (with a warning) for
// one outside it or of a kind without capture.
std::optional<RebuildCall> captureEngineObject(EngineObject& object, const SavedTree& tree);

// The preparation walk over a tree about to be saved: logs each component's kind, makes the
// typed parameters of user components own their values, and collects the tree's nodes.
void preparePersist(Node& root, SavedTree& tree);
// The closing walk after the save: typed parameters hold weakly again.
void unpreparePersist(Node& root);

// The process-wide node count of the last save or load.
int& persistNodeCount();

// Captures of one kind each (the component is of that kind); nothing for a kind without.
std::optional<RebuildCall> captureComponent(Component& c);
std::optional<RebuildCall> captureDrawComponent(Component& c);
std::optional<RebuildCall> capturePhysicsComponent(Component& c);
RebuildCall persist_userscript(Component& c);
// The line the preparation walk logs for a component's kind; null for a kind without capture.
const char* preparationLine(int componentType);

// The fixed permanents, rebuild and field-record functions and stored classes; idempotent,
// run by every operation of the facade.
void setupNodeTrees();

// Registers a rebuild function under its name and id, and enters a function of that name
// under the same id in the permanents table (it runs only inside loads).
void addRebuild(std::string name, int64_t id, RebuildFn fn);
// Defines a function of the fixed table and enters it under its id.
void defineFixedFunction(std::string name, int64_t id, NativeFn fn);

// The field-record functions by name: fetch as (component, record), apply as (component,
// version, record). A call without a component of the kind or a record does nothing.
template <class C>
void defineFetch(std::string name, int64_t id, void (*fetch)(const C&, Table&)) {
  defineFixedFunction(std::move(name), id, [fetch](CallArgs a) {
    auto* c = arg(a, 0).asComponentOf<C>();
    if (const TablePtr& t = arg(a, 1).asTable(); c && t) fetch(*c, *t);
    return Value();
  });
}
// A fetch that answers its record (made when none is given).
template <class C>
void defineFetch(std::string name, int64_t id, TablePtr (*fetch)(const C&, TablePtr)) {
  defineFixedFunction(std::move(name), id, [fetch](CallArgs a) -> Value {
    auto* c = arg(a, 0).asComponentOf<C>();
    return c ? Value(fetch(*c, arg(a, 1).asTable())) : Value();
  });
}
template <class C, class R>
void defineApply(std::string name, int64_t id, R (*apply)(C&, double, const Table&)) {
  defineFixedFunction(std::move(name), id, [apply](CallArgs a) -> Value {
    auto* c = arg(a, 0).asComponentOf<C>();
    const TablePtr& t = arg(a, 2).asTable();
    if (!c || !t) return Value();
    if constexpr (std::is_void_v<R>) {
      apply(*c, numberOr(arg(a, 1), 0), *t);
      return Value();
    } else {
      return &apply(*c, numberOr(arg(a, 1), 0), *t);
    }
  });
}

void registerNodeRebuilds();
void registerDrawRebuilds();
void registerPhysicsRebuilds();
void registerUserscriptRebuild();

}  // namespace quop
