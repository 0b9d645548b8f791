// Components: what a game object is made of. Engine kinds lie below GC_USER_TYPE,
// the game's own (user) components at and above it.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/handle.h"

namespace quop {

class GameObject;
class Node;
class RenderContext;
struct ObservedType;
class Value;

// Engine component kinds. The numbers are stored in level files: never change them.
enum : int {
  GC_TRANSFORM_TYPE = 1,
  GC_SPRITE_TYPE = 2,
  GC_BITMAPSOURCE_TYPE = 3,
  GC_BODY_TYPE = 4,
  GC_FIXTURE_TYPE = 5,
  GC_JOINT_TYPE = 6,
  GC_EVENT_RECEIVER_TYPE = 7,
  GC_TEXT_DRAWER_TYPE = 8,
  GC_CAMERA_TYPE = 9,
  GC_AUDIO_SOURCE_TYPE = 10,
  GC_AUDIO_LISTENER_TYPE = 11,
  GC_PARTICLE_EMITTER_TYPE = 12,
  GC_ANIMATION_TYPE = 13,
  // First user component type. Permanent ids of bound functions are derived from user
  // type ids (type x 100 + n), so this value is part of every stored level.
  GC_USER_TYPE = 1024,
};

class Component : public EngineObject {
 public:
  explicit Component(int type);
  ~Component() override;

  int type() const { return type_; }
  bool isUser() const { return type_ >= GC_USER_TYPE; }
  GameObject* gameObject() const { return owner_; }
  // The node of the owning game object (its back-reference), or null.
  Node* node() const;
  std::string describe() const override;

  // Called once per fixed step for engine kinds that advance by themselves.
  virtual void fixedUpdate() {}
  // True while the fixed update has something to do for this component. The fixed step
  // visits only such components: a kind whose answer changes tells the scene graph with
  // updateWorkChanged (engine/scene/update_list.h).
  virtual bool hasUpdateWork() const { return false; }
  // Draws the component; the context holds the node's world transform.
  virtual void render(RenderContext& ctx) {}
  // After the component was added to a game object.
  virtual void onAttached() {}
  // Before the component leaves its game object (removal or destruction).
  virtual void onDetaching() {}
  // After code changed where the owning node is: its own transform or an ancestor's was
  // set, it was put under a (new) parent, or it got its game object.
  virtual void onTransformChanged() {}
  // After the owning node (or an ancestor) was enabled or disabled.
  virtual void onEnabledChanged(bool enabled) {}
  // The write behaviour shared by every component of this kind (field observers hook it);
  // null for kinds that report no field writes.
  virtual ObservedType* observedKind() const { return nullptr; }
  // A field's current value by the name its write reports use; nothing for other names.
  virtual Value field(std::string_view name) const;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
  int type_;
};

}  // namespace quop
