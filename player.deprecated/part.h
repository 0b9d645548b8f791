// The machinery the earlier actor code stands on: the base of its pawns and controllers
// (both keep their state in the actor component's record and hold only the component),
// class records that no registry knows, functions bound to components that no registry
// names, and the way its contact rules put off changes to the world.
//
// None of it is loaded by the game: no start-up module refers to this folder, and nothing
// here enters a name, a class or a type into the game's registries.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/handle.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"

namespace quop {
class GameObject;
class Node;
class Transform;
}  // namespace quop

namespace quop::legacy_actor {

// A class record under no permanent id, kept out of the class registry: these classes are
// never stored.
ClassInfo unregisteredClass(const char* name, const ClassInfo* base);

// What a pawn and a controller share: the actor component they belong to.
class Part : public Instance {
 public:
  explicit Part(UserComponent& comp) : comp_(&comp) {}

  // The component and the objects around it; null once the component is gone.
  UserComponent* component() const { return comp_.get(); }
  Table* record() const;
  GameObject* gameObject() const;
  Node* node() const;
  Transform* transform() const;

  void clearFields() override { comp_.reset(); }

 private:
  Handle<UserComponent> comp_;
};

// A function that a component binds by name ("onStart", "pawnAnimationEnd" ...), called
// with the component. It lives as long as the program but is kept out of the function
// registry, so that nothing finds it by name; an error it raises is logged under `name`.
// Asking again for a name gives the same function.
const Function* boundFunction(std::string_view name, void (*fn)(UserComponent&));

// Runs `change` now when the physics world is free, else as soon as it is free again (right
// after the physics step, before the next update). Contact callbacks run inside the step, so
// whatever they would do to bodies, fixtures, transforms or the nodes' tree goes through here.
void whenWorldFree(std::function<void()> change);

}  // namespace quop::legacy_actor
