// User components: the game's own behaviour on a game object. Each has a type id at or
// above GC_USER_TYPE, a record (`extra_data`), an update function called once per fixed
// step, a render function, named functions called by name and a native data blob.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/value.h"

namespace quop {

class UserComponent : public Component {
 public:
  explicit UserComponent(int type);

  // The component's record; created empty with the component, never null.
  const TablePtr& extraData() const { return extra_; }
  void setExtraData(TablePtr t) { extra_ = t ? std::move(t) : Table::make(); }

  // The update function, called with (component) once per fixed step: the component's own
  // (what is stored), else its type's native kind's; a named function "onUpdate" runs right
  // after it, in the same step.
  const Function* updateFunction() const { return update_; }
  void setUpdateFunction(const Function* f);
  // The update function that runs: the component's own, else its native kind's; or null.
  const Function* resolvedUpdateFunction() const;

  // Render functions are not stored with the component; whoever needs one sets it again
  // after a load.
  using RenderFn = std::function<void(UserComponent&, RenderContext&)>;
  void setRenderFunction(RenderFn fn) { render_ = std::move(fn); }
  bool hasRenderFunction() const { return static_cast<bool>(render_); }

  // Named functions ("onStart", "onTriggerOn" ...), in name order. `function` falls back
  // to the type's native kind (below); `functions` lists the component's own only.
  void setFunction(std::string_view name, const Function* f);
  const Function* function(std::string_view name) const;
  const std::map<std::string, const Function*, std::less<>>& functions() const { return vtable_; }
  // Calls the named function with (component, args...); a missing name does nothing.
  Value call(std::string_view name, std::initializer_list<Value> args = {});
  Value callWith(std::string_view name, CallArgs args);

  // Opaque native data stored with the component.
  const std::vector<uint8_t>& blob() const { return blob_; }
  void setBlob(std::vector<uint8_t> b) { blob_ = std::move(b); }

  // Run-time state that nothing stores (native objects of a component kind).
  std::any& native() { return native_; }

  // Keep updating while the director is paused (the pause menu's own scripts).
  bool updatesWhilePaused() const { return updateWhilePaused_; }
  void setUpdatesWhilePaused(bool on) { updateWhilePaused_ = on; }

  // The update function, then "onUpdate".
  void runUpdate();
  bool hasUpdateWork() const override;
  void render(RenderContext& ctx) override;

 private:
  TablePtr extra_;
  const Function* update_ = nullptr;
  RenderFn render_;
  std::map<std::string, const Function*, std::less<>> vtable_;
  std::vector<uint8_t> blob_;
  std::any native_;
  bool updateWhilePaused_ = false;
};

// A user component type whose behaviour belongs to the type rather than to each component
// (a kind implemented natively, such as the editor's red apple): where a component of the
// type has no named function, update or render function of its own, the kind's is used.
// Nothing of it is stored with a component, so a loaded component behaves as a new one.
// Kinds are registered once by their module's setup and stay for the program's life.
struct NativeUserKind {
  std::map<std::string, const Function*, std::less<>> functions;
  const Function* update = nullptr;
  UserComponent::RenderFn render;
};
// Registering a type again replaces its kind.
void registerNativeUserKind(int type, NativeUserKind kind);
// The kind of the type; null for a type that has none.
const NativeUserKind* nativeUserKind(int type);

// The engine's record of user component types that may be created. Creating a type that
// was never registered is allowed (the hero's type is never registered).
void registerEngineUserType(int type);
bool isEngineUserTypeRegistered(int type);

// Adds a user component of `type` to the game object.
UserComponent* addUserComponent(GameObject& go, int type);

// Calls `name` on every user component of the subtree: a node before its children, the
// children in order, the components of one game object in order. Nodes and components
// added during the visit are not visited; removed ones are skipped.
void visit(Node& root, std::string_view name, std::initializer_list<Value> extraArgs = {});

// Registers `name` as a call of `fn` with the user component it is given (components bind
// such functions and level files name them); a call without a user component does nothing.
const Function* defineBoundFunction(std::string_view name, void (*fn)(UserComponent&));

}  // namespace quop
