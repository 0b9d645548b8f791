/*
 * Keeps a wall's animation paused until a contact unpauses it. The pre-start and start functions
 * both pause the bitmap source, and start also installs the pre-solve handler on the fixture,
 * which lifts the pause. A separate repair walk finds walls that lack the component, then adds and
 * initialises it without calling its start function.
 */
#include "mechanics/flip_marker_stick.h"

#include <vector>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

void holdStill(UserComponent& comp) {
  if (auto* source = comp.gameObject()->get<BitmapSource>()) source->setPaused(true);
}

void startStick(UserComponent& comp);

// Every contact of the wall, every physics step: the stick plays. The contact stays.
bool stickTouched(Fixture& own, Fixture&, ContactPoints, double) {
  if (GameObject* go = own.gameObject())
    if (auto* source = go->get<BitmapSource>()) source->setPaused(false);
  return false;
}

struct StickFunctions {
  const Function* start = defineComponentFunction("FlipMarkerStick.start", startStick);
  PreSolveHandler presolve = definePreSolveHandler("FlipMarkerStick.onPresolve", stickTouched);
  const Function* preStart = defineComponentFunction("FlipMarkerStick.preStart", holdStill);
};
const StickFunctions& stick() {
  static const StickFunctions f;
  return f;
}

void startStick(UserComponent& comp) {
  // Pauses here as well, so the stick stands still even if the pre-start function was not run.
  holdStill(comp);
  setPreSolve(requireComponent<Fixture>(comp, "No fixture found. Flip marker stick will fail."),
              stick().presolve);
}

// An object that already has a stick fails the test, so running the repair twice adds no second
// one.
bool isBareTurnAroundWall(const GameObject& go) {
  if (!go.get<BitmapSource>() || go.find(GAMEPLAY_FLIP_MARKER_STICK_TYPE)) return false;
  for (const auto& c : go.components())
    if (c->type() == Fixture::TYPE &&
        static_cast<const Fixture&>(*c).collisionId() == FLIPPER_COLLISION_TYPE)
      return true;
  return false;
}

}  // namespace

void initFlipMakerStickComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  comp.setFunction("onStart", stick().start);
  comp.setFunction("onPreStart", stick().preStart);
}

void repairFlipMarkerStick(Node& root) {
  // The walk only collects; components are added once it is over, so no object is changed while
  // the tree is being read.
  std::vector<Node*> walls;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->gameObject() && isBareTurnAroundWall(*n->gameObject())) walls.push_back(n);
    for (const auto& child : n->children()) stack.push_back(child.get());
  }
  for (Node* wall : walls)
    initFlipMakerStickComponent(
        *addUserComponent(*wall->gameObject(), GAMEPLAY_FLIP_MARKER_STICK_TYPE));
}

void setupFlipMarkerStick() {
  const StickFunctions& f = stick();
  declarePermanents(GAMEPLAY_FLIP_MARKER_STICK_TYPE, {f.start, f.presolve.function, f.preStart});
  defineComponentFunction("initFlipMakerStickComponent", initFlipMakerStickComponent);
  // An argument that is not a node leaves everything as it is.
  functions().define("repairFlipMarkerStick", [](CallArgs args) -> Value {
    if (Node* node = arg(args, 0).asNode()) repairFlipMarkerStick(*node);
    return {};
  });
}

}  // namespace quop
