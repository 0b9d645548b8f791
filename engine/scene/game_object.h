// A game object: the ordered components of one node, with a back-reference to its node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "engine/scene/component.h"

namespace quop {

class Node;
class Transform;
class UserComponent;

// Messages the engine sends to a game object's registered handlers.
enum : int { MSG_ANIMATION_END = 1 };

class GameObject : public EngineObject {
 public:
  GameObject();
  ~GameObject() override;

  // Adds a component as the last one and returns it.
  Component* addComponent(std::unique_ptr<Component> c);
  template <class T, class... A>
  T* add(A&&... args) {
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Detaches a component at once and hands it back (the caller decides when it dies).
  // Never call this on a component whose function is running: use releaseComponent.
  std::unique_ptr<Component> removeComponent(Component* c);
  // Removes and frees the component at the next commit point of the step.
  void releaseComponent(Component* c);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // First component of exactly this type, or null.
  Component* find(int type) const;
  template <class T>
  T* get() const {
    return static_cast<T*>(find(T::TYPE));
  }
  Transform* transform() const;
  // First user component whose type lies in [lo, hi], or null.
  UserComponent* firstUserInRange(int lo, int hi) const;
  // First user component whose type is strictly above `bound`, or null.
  UserComponent* firstUserAbove(int bound) const;
  std::vector<UserComponent*> userComponents() const;

  // Back-reference to the node that holds this game object (`user_data`).
  Node* node() const;
  void setNode(Node* n);
  std::string describe() const override;

  // Message handlers: on `message`, the function named `handlerName` is called with the
  // first component of `componentType` (the component's own named function of that
  // name first, else the global function of that name).
  void addMessageHandler(int message, int componentType, std::string handlerName);
  void removeMessageHandlers(int message, int componentType);
  void sendMessage(int message);

  // Lets every component know that the transform was set by code.
  void notifyTransformChanged();

 private:
  struct MessageHandler {
    int message;
    int componentType;
    std::string name;
  };
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<MessageHandler> handlers_;
  Handle<Node> node_;
  Transform* transform_ = nullptr;  // the first transform, asked for on every move and draw
};

}  // namespace quop
