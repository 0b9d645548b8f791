/*
 * Gives a user component its behaviour: look-ups for an update, a render or a named function try
 * the component's own first and fall back to the native kind registered for its type. Setters that
 * change what runs per step report it through updateWorkChanged, so that the update list can
 * follow. The kinds and the registered types live in two static tables shared by the program,
 * while visit calls one name across a whole subtree.
 */
#include "engine/scene/user_component.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/update_list.h"

namespace quop {

UserComponent::UserComponent(int type) : Component(type), extra_(Table::make()) {}

namespace {
constexpr std::string_view kOnUpdate = "onUpdate";
}  // namespace

// A null `f` removes the component's own entry, after which function() finds the kind's again.
// Removing a name that is not there changes nothing and so reports nothing.
void UserComponent::setFunction(std::string_view name, const Function* f) {
  if (f)
    vtable_[std::string(name)] = f;
  else if (auto it = vtable_.find(name); it != vtable_.end())
    vtable_.erase(it);
  else
    return;
  // hasUpdateWork looks at no other name, so the rest need no report.
  if (name == kOnUpdate) updateWorkChanged(*this);
}

void UserComponent::setUpdateFunction(const Function* f) {
  if (f == update_) return;
  update_ = f;
  updateWorkChanged(*this);
}

const Function* UserComponent::resolvedUpdateFunction() const {
  if (update_) return update_;
  const NativeUserKind* kind = nativeUserKind(type());
  return kind ? kind->update : nullptr;
}

// Makes the same two look-ups as runUpdate, so it is false exactly when runUpdate would call
// nothing.
bool UserComponent::hasUpdateWork() const {
  return resolvedUpdateFunction() || function(kOnUpdate);
}

const Function* UserComponent::function(std::string_view name) const {
  if (auto it = vtable_.find(name); it != vtable_.end()) return it->second;
  if (const NativeUserKind* kind = nativeUserKind(type())) {
    auto it = kind->functions.find(name);
    if (it != kind->functions.end()) return it->second;
  }
  return nullptr;
}

Value UserComponent::call(std::string_view name, std::initializer_list<Value> args) {
  return callWith(name, CallArgs(args.begin(), args.size()));
}

// The component goes in front of the arguments: a call with two of them hands the function three
// values.
Value UserComponent::callWith(std::string_view name, CallArgs args) {
  const Function* f = function(name);
  if (!f) return {};
  std::vector<Value> all;
  all.reserve(args.size() + 1);
  all.emplace_back(this);
  all.insert(all.end(), args.begin(), args.end());
  return f->call(all);
}

void UserComponent::runUpdate() {
  Handle<UserComponent> self(this);
  Value me(this);
  if (const Function* update = resolvedUpdateFunction()) update->call(CallArgs(&me, 1));
  // The update may have freed the component (its object's release is deferred, but a
  // component can be removed at once).
  if (!self) return;
  // Looked up only now, so an "onUpdate" that the update has just set or removed already counts in
  // this step.
  if (const Function* named = function(kOnUpdate)) named->call(CallArgs(&me, 1));
}

void UserComponent::render(RenderContext& ctx) {
  if (render_) {
    render_(*this, ctx);
  } else if (const NativeUserKind* kind = nativeUserKind(type()); kind && kind->render) {
    // An empty std::function throws when called, hence the test of the kind's render as well.
    kind->render(*this, ctx);
  }
}

namespace {
std::unordered_set<int>& engineUserTypes() {
  static std::unordered_set<int> types;
  return types;
}

// Node-based, so a kind stays where it is while others are added.
std::unordered_map<int, NativeUserKind>& nativeKinds() {
  static std::unordered_map<int, NativeUserKind> kinds;
  return kinds;
}
}  // namespace

void registerNativeUserKind(int type, NativeUserKind kind) {
  nativeKinds()[type] = std::move(kind);
  updatesChanged();  // what components of the type do may have changed
}

const NativeUserKind* nativeUserKind(int type) {
  auto& kinds = nativeKinds();
  if (kinds.empty()) return nullptr;
  auto it = kinds.find(type);
  return it == kinds.end() ? nullptr : &it->second;
}

void registerEngineUserType(int type) { engineUserTypes().insert(type); }
bool isEngineUserTypeRegistered(int type) { return engineUserTypes().count(type) != 0; }

// A type equal to GC_USER_TYPE is accepted; a lower one is logged and gives null, which callers
// must expect.
UserComponent* addUserComponent(GameObject& go, int type) {
  if (type < GC_USER_TYPE) {
    logError("addUserComponent: type ", type, " is below GC_USER_TYPE");
    return nullptr;
  }
  return go.add<UserComponent>(type);
}

void visit(Node& root, std::string_view name, std::initializer_list<Value> extraArgs) {
  std::vector<Value> args(extraArgs);
  // The walk order is fixed before the first call: nodes added during the visit are not
  // visited, nodes and components that die during it are skipped.
  std::vector<Handle<Node>> order;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    order.emplace_back(n);
    // Pushed last to first because the stack pops the newest: with children A and B, A and its
    // whole subtree come out before B.
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
  std::vector<Handle<UserComponent>> comps;
  for (auto& handle : order) {
    Node* n = handle.get();
    if (!n || !n->gameObject()) continue;
    comps.clear();
    // Handles are collected before the first call on this node, since a call may change the
    // component list while the loop runs.
    for (UserComponent* uc : n->gameObject()->userComponents()) comps.emplace_back(uc);
    for (auto& h : comps)
      if (UserComponent* uc = h.get()) uc->callWith(name, args);
  }
}

const Function* defineBoundFunction(std::string_view name, void (*fn)(UserComponent&)) {
  return functions().define(name, [fn](CallArgs args) -> Value {
    if (auto* comp = arg(args, 0).asComponentOf<UserComponent>()) fn(*comp);
    return {};
  });
}

}  // namespace quop
