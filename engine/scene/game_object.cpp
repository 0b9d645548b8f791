/*
 * Owns the components of one node and keeps their owner pointers, the cached first transform and
 * the update bookkeeping in step as they come and go. Lookups walk the components in the order
 * they were added, so the earliest match wins. Messages pass through the handler table to a
 * component's own function or, failing that, to a global one.
 */
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/update_list.h"
#include "engine/scene/user_component.h"

namespace quop {

GameObject::GameObject() : EngineObject(Kind::GameObject) {}

GameObject::~GameObject() {
  // Last component first, so that fixtures go before their body.
  while (!components_.empty()) {
    Component* last = components_.back().get();
    // The component is still listed and owned during this call, so it can reach the ones added
    // before it.
    last->onDetaching();
    last->owner_ = nullptr;
    components_.pop_back();
    // Components still to go may ask for the transform while detaching, so the cache must not keep
    // a freed one.
    if (last == transform_) transform_ = get<Transform>();
  }
}

Node* GameObject::node() const { return node_.get(); }
void GameObject::setNode(Node* n) { node_ = n; }

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  updateTreeWillChange(node());
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  // Later transforms leave the cache alone, so it agrees with a search for the first one.
  if (!transform_ && raw->type() == GC_TRANSFORM_TYPE) transform_ = static_cast<Transform*>(raw);
  updateComponentJoined(*raw);
  // Comes last, once owner, list and cache are set, so the component can look up its neighbours.
  raw->onAttached();
  return raw;
}

std::unique_ptr<Component> GameObject::removeComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [c](const auto& p) { return p.get() == c; });
  // Null or another object's component ends here, with nothing changed.
  if (it == components_.end()) return nullptr;
  updateTreeWillChange(node());
  updateComponentLeaving(*c);
  // This call must not add or remove components of this object, because the iterator is used again
  // below.
  c->onDetaching();
  std::unique_ptr<Component> out = std::move(*it);
  components_.erase(it);
  // With transforms A then B, removing A makes B the cached one; removing B leaves A.
  if (c == transform_) transform_ = get<Transform>();
  out->owner_ = nullptr;
  return out;
}

void GameObject::releaseComponent(Component* c) { director().releaseComponentLater(c); }

Component* GameObject::find(int type) const {
  for (const auto& c : components_)
    if (c->type() == type) return c.get();
  return nullptr;
}

Transform* GameObject::transform() const { return transform_; }

UserComponent* GameObject::firstUserInRange(int lo, int hi) const {
  for (const auto& c : components_)
    if (c->isUser() && c->type() >= lo && c->type() <= hi)
      return static_cast<UserComponent*>(c.get());
  return nullptr;
}

UserComponent* GameObject::firstUserAbove(int bound) const {
  for (const auto& c : components_)
    if (c->isUser() && c->type() > bound) return static_cast<UserComponent*>(c.get());
  return nullptr;
}

std::vector<UserComponent*> GameObject::userComponents() const {
  std::vector<UserComponent*> out;
  for (const auto& c : components_)
    if (c->isUser()) out.push_back(static_cast<UserComponent*>(c.get()));
  return out;
}

std::string GameObject::describe() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "GameObject: 0x%llx", static_cast<unsigned long long>(serial()));
  return buf;
}

void GameObject::addMessageHandler(int message, int componentType, std::string handlerName) {
  // Registering the same triple twice keeps one entry, so one message calls it once.
  for (const auto& h : handlers_)
    if (h.message == message && h.componentType == componentType && h.name == handlerName) return;
  handlers_.push_back({message, componentType, std::move(handlerName)});
}

void GameObject::removeMessageHandlers(int message, int componentType) {
  std::erase_if(handlers_, [&](const MessageHandler& h) {
    return h.message == message && h.componentType == componentType;
  });
}

// A handler added during the send waits for the next message, while one removed still runs in this
// one. The send stops if a handler destroys this object.
void GameObject::sendMessage(int message) {
  Handle<GameObject> self(this);
  auto handlers = handlers_;  // a handler may register or remove handlers
  for (const auto& h : handlers) {
    if (!self) return;
    if (h.message != message) continue;
    // Searched anew for each handler, so a component that an earlier handler removed is skipped.
    Component* c = find(h.componentType);
    if (!c) continue;
    if (c->isUser()) {
      auto* uc = static_cast<UserComponent*>(c);
      if (uc->function(h.name)) {
        uc->call(h.name);
        continue;
      }
    }
    if (const Function* f = functions().find(h.name)) (*f)({Value(c)});
  }
}

void GameObject::notifyTransformChanged() {
  // The list is walked directly, so a component must not add or remove others from this call.
  for (const auto& c : components_) c->onTransformChanged();
}

}  // namespace quop
