// What the pawn and the controller of an actor share: the actor's user component and the one
// state machine kept in that component's record, re-bound after a load by recreate(comp).
#pragma once

#include <cstdint>
#include <memory>

#include "core/fsm.h"
#include "engine/base/handle.h"
#include "engine/scene/user_component.h"
#include "engine/scene/value.h"

namespace quop {
class GameObject;
class Node;
class Transform;
}  // namespace quop

namespace quop::actor {

// The class record of T under its fixed id, registered on first use (and taken as it is when
// that id is already known).
template <class T>
const ClassInfo& registeredClass(int64_t id, const char* name, const ClassInfo* base) {
  if (const ClassInfo* known = classes().findById(id)) return *known;
  return *classes().add(ClassInfo{id, name, base, [] { return std::make_shared<T>(); }});
}

class ActorPart : public Instance {
 public:
  // Binds the part to the component and to the `fsm` of its record; also run on a part that
  // came back with a loaded level.
  virtual void recreate(UserComponent& comp);

  // The machine's current state; nothing for a part bound to no machine.
  Value getState() const;
  // Asks the machine for the transition and returns the state after the attempt.
  Value gotoState(const Value& nextState, const Value& userData = {});

  // The actor's component and the objects around it; null once the component is gone.
  UserComponent* component() const { return comp_.get(); }
  Table* record() const;
  GameObject* gameObject() const;
  Node* node() const;
  Transform* transform() const;
  const std::shared_ptr<FSM>& fsm() const { return fsm_; }

  // Lets go of the component and the machine (a failed load frees its instances so).
  void clearFields() override;

 private:
  Handle<UserComponent> comp_;
  std::shared_ptr<FSM> fsm_;
};

}  // namespace quop::actor
