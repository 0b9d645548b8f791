/*
 * Supports pawns and controllers: access to the objects around their component, callbacks made
 * from plain functions, and changes postponed while physics is busy.
 */
#include "player.deprecated/part.h"

#include <deque>
#include <map>

#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop::legacy_actor {

// Only the pointer to the base record is kept, so that record must outlive this one; callers pass
// function-local statics.
ClassInfo unregisteredClass(const char* name, const ClassInfo* base) {
  return ClassInfo{0, name, base, nullptr};
}

Table* Part::record() const {
  UserComponent* c = comp_.get();
  return c ? c->extraData().get() : nullptr;
}

GameObject* Part::gameObject() const {
  UserComponent* c = comp_.get();
  return c ? c->gameObject() : nullptr;
}

Node* Part::node() const {
  GameObject* go = gameObject();
  return go ? go->node() : nullptr;
}

Transform* Part::transform() const {
  GameObject* go = gameObject();
  return go ? go->transform() : nullptr;
}

// The name alone is the key: asking again with another `fn` still returns the first function. A
// deque holds them because its push_back leaves earlier elements in place, keeping handed-out
// pointers valid.
const Function* boundFunction(std::string_view name, void (*fn)(UserComponent&)) {
  static std::deque<Function> owned;
  static std::map<std::string, const Function*, std::less<>> byName;
  if (auto it = byName.find(name); it != byName.end()) return it->second;
  std::string label(name);
  owned.push_back(Function{label, [fn, label](CallArgs args) -> Value {
                             auto* comp = arg(args, 0).asComponentOf<UserComponent>();
                             if (!comp) return {};
                             try {
                               fn(*comp);
                             } catch (const ProgrammingError& e) {
                               logError(label, ": ", e.what());
                             }
                             return {};
                           }});
  byName.emplace(label, &owned.back());
  return &owned.back();
}

// A deferred change outlives the caller's scope, so it must not capture references to locals.
void whenWorldFree(std::function<void()> change) {
  PhysicsWorld& world = physicsWorld();
  if (world.busy())
    world.defer(std::move(change));
  else
    change();
}

}  // namespace quop::legacy_actor
