/*
 * Gives components their defaults: a kind that exposes no fields answers an empty Value, and the
 * node is looked up through the owner, so it is null while no game object owns the component.
 */
#include "engine/scene/component.h"

#include <cstdio>

#include "engine/scene/game_object.h"
#include "engine/scene/value.h"

namespace quop {

Component::Component(int type) : EngineObject(Kind::Component), type_(type) {}
Component::~Component() = default;

Value Component::field(std::string_view) const { return {}; }

Node* Component::node() const { return owner_ ? owner_->node() : nullptr; }

std::string Component::describe() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Component(%d): 0x%llx", type_,
                static_cast<unsigned long long>(serial()));
  return buf;
}

}  // namespace quop
