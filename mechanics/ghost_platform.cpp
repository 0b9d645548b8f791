/*
 * Switches a platform between solid and ghost through one routine, turn(), which the start and the
 * trigger functions share. The start functions take the wanted state from the record; the triggers
 * pass a fixed one and leave the record as it was. Each switch sets the platform's own body, then
 * everything below it, then passes the call to the direct children, and picks the art last. The
 * function table behind both the init and the setup is built once, on first use.
 */
#include "mechanics/ghost_platform.h"

#include <vector>

#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

// Bodies asked to change inside a contact callback (an actor taking hold of a hold switch)
// are switched by the physics world once it is free again.
void turn(UserComponent& comp, bool solid) {
  GameObject* go = comp.gameObject();
  Node* n = comp.node();
  if (!go || !n) return;
  if (auto* body = go->get<Body>()) body->setEnabled(solid);
  // Runs before the calls below, so a child gets "onTriggerOn" already enabled and "onTriggerOff"
  // already disabled.
  enableDescendent(*n, solid);
  const char* call = solid ? "onTriggerOn" : "onTriggerOff";
  // Handles to a copy of the child list: a called function may remove nodes, and a child that is
  // gone by its turn is skipped.
  std::vector<Handle<Node>> children;
  for (const auto& child : n->children()) children.emplace_back(child.get());
  for (const Handle<Node>& child : children)
    if (child) visit(*child, call);
  if (auto* source = go->get<BitmapSource>()) showLockedArt(*source, solid);
}

void turnSolid(UserComponent& comp) { turn(comp, true); }
void turnGhost(UserComponent& comp) { turn(comp, false); }
// Bound to both "onPreStart" and "onStart". The second run sets the same state again, but the
// children receive the trigger call twice.
void applyStartState(UserComponent& comp) { turn(comp, paramBool(*comp.extraData(), TRIGGERED)); }

struct GhostFunctions {
  const Function* start = defineComponentFunction("GhostPlatform.onStart", applyStartState);
  const Function* triggerOn = defineComponentFunction("GhostPlatform.onTriggerOn", turnSolid);
  const Function* triggerOff = defineComponentFunction("GhostPlatform.onTriggerOff", turnGhost);
  // By name: (node, on).
  const Function* enable =
      functions().define("GhostPlatform.enableDescendent", [](CallArgs args) -> Value {
        if (Node* n = arg(args, 0).asNode()) enableDescendent(*n, arg(args, 1).truthy());
        return {};
      });
  const Function* preStart = defineComponentFunction("GhostPlatform.onPreStart", applyStartState);
};
const GhostFunctions& ghost() {
  static const GhostFunctions f;
  return f;
}

}  // namespace

void initTriggerGhostPlatformComponent(UserComponent& comp) {
  const GhostFunctions& f = ghost();
  auto record = Table::make();
  TRIGGERED.set(record, false);
  comp.setExtraData(record);
  comp.setFunction("onPreStart", f.preStart);
  comp.setFunction("onStart", f.start);
  comp.setFunction("onTriggerOn", f.triggerOn);
  comp.setFunction("onTriggerOff", f.triggerOff);
}

void enableDescendent(Node& root, bool on) {
  std::vector<Node*> stack;
  // Pushed last to first so that the first child is popped first: of A and B, A and its whole
  // subtree are done before B. The root itself is never pushed and keeps its state.
  for (size_t i = root.childCount(); i-- > 0;) stack.push_back(root.child(i));
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->setEnabled(on);
    if (GameObject* go = n->gameObject())
      if (auto* body = go->get<Body>()) body->setEnabled(on);
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
}

void setupGhostPlatform() {
  const GhostFunctions& f = ghost();
  declarePermanents(GAMEPLAY_GHOSTPLATFORM_TYPE,
                    {f.start, f.triggerOn, f.triggerOff, f.enable, f.preStart});
  defineComponentFunction("initTriggerGhostPlatformComponent", initTriggerGhostPlatformComponent);
}

}  // namespace quop
