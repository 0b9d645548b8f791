#include "mechanics/box.h"

#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "mechanics/legacy_pawn.h"
#include "mechanics/level_object.h"

namespace quop {

using namespace box_fields;

namespace {

// Faster than this along the contact normal, a falling box crushes the pawn under it.
constexpr double kCrushSpeed = 100;

void updateBox(UserComponent& comp);
void endBox(UserComponent& comp);
void boxAnimationEnd(UserComponent& comp);
bool crushTest(Fixture& own, Fixture& other, ContactPoints points, double);

struct BoxFunctions {
  const Function* start = defineComponentFunction("Box.start", startBox);
  const Function* update = defineComponentFunction("Box.update", updateBox);
  const Function* end = defineComponentFunction("Box.end", endBox);
  const Function* explode = defineComponentFunction("Box.explode", explodeBox);
  const Function* animationEnd = defineComponentFunction("Box.animationEnd", boxAnimationEnd);
  PreSolveHandler crush = definePreSolveHandler("Box.crushTest", crushTest);
};
const BoxFunctions& box() {
  static const BoxFunctions f;
  return f;
}

void updateBox(UserComponent& comp) {
  if (ALIVE.get(comp.extraData(), true)) return;
  if (Body* body = comp.gameObject()->get<Body>()) body->setEnabled(false);
}

void endBox(UserComponent& comp) {
  if (auto* fixture = comp.gameObject()->get<Fixture>()) fixture->setPreSolve({});
}

// Only the explosion's end frees the box: a box whose own art plays once stays.
void boxAnimationEnd(UserComponent& comp) {
  if (!ALIVE.get(comp.extraData(), true)) releaseNodeOf(comp);
}

bool crushTest(Fixture& own, Fixture& other, ContactPoints points, double) {
  GameObject* go = other.gameObject();
  auto pawn = legacy::getPawn(go);
  if (legacy::pawnGetType(go) == 0 || isAdditionalSensor(other.tag())) return false;
  Body* body = own.body();
  if (!body) {
    logError("Box.crushTest of ", own.describe(), ": Body not found, internal error!");
    return false;
  }
  Vec2 v = body->linearVelocity();
  logDebug("Linear velocity x: ", v.x, " y: ", v.y);
  if (points.empty()) return false;
  Vec2 n = points[0].normal;
  // The normal points from the box into the pawn: less than 60 degrees from straight down,
  // the pawn is under the box.
  if (dotProduct(n, {0, 1}) > 0.5) {
    double d = dotProduct(v, n);
    logDebug("Dot product: ", d);
    if (d > kCrushSpeed && pawn) pawn->dieSmash();
  }
  return false;
}

}  // namespace

void initBoxComponent(UserComponent& comp) {
  auto record = Table::make();
  STARTED.set(record, false);
  comp.setExtraData(record);
  comp.setFunction("onStart", box().start);
  comp.setFunction("onUpdate", box().update);
  comp.setFunction("onEnd", box().end);
}

void startBox(UserComponent& comp) {
  Table& r = *comp.extraData();
  EXPLODE.set(r, Value(box().explode));
  ALIVE.set(r, true);
  if (auto* fixture = comp.gameObject()->get<Fixture>()) setPreSolve(*fixture, box().crush);
  handleAnimationEnd(comp, "boxAnimationEnd", box().animationEnd);
}

void explodeBox(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!ALIVE.get(r, true)) return;
  legacy::debugConsole("BOX BOOM!");
  ALIVE.set(r, false);
  // Without an explosion to play there is no end to wait for.
  if (!playOnce(comp.gameObject()->get<BitmapSource>(), "data/gfx/box_explode.yaml"))
    releaseNodeOf(comp);
}

bool isBoxAlive(const UserComponent& comp) {
  return ALIVE.get(comp.extraData(), false) && comp.node() && !comp.node()->releasePending();
}

void setupBox() {
  const BoxFunctions& f = box();
  // The start, update and end are the ids every stored box names; the explode operation
  // (kept in the record) and the explosion's end handler follow them.
  declarePermanents(GAMEPLAY_BOX_TYPE, {f.start, f.update, f.end, f.explode, f.animationEnd});
  defineComponentFunction("initBoxComponent", initBoxComponent);
}

}  // namespace quop
