/*
 * Brings out the objects handed to the exit portal. transferToPortalOut, called by the entrance or
 * through the registered transfer function, adds a passage with the entry velocity; the updates
 * then pin the object to the portal while it grows, and at the end give it that velocity back.
 * Nothing here listens for contacts or holds a pawn: a pawn is expected to arrive already held,
 * and this side frees it.
 */
#include "mechanics/portal_out.h"

#include <algorithm>
#include <numbers>

#include "actor/actor_record.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"
#include "mechanics/portal_passage.h"

namespace quop {

using namespace portal_fields;

using actor::vecOf;
namespace {

void startPortalOut(UserComponent& comp) { startPortal(*comp.extraData()); }

// Grows from 0.3 to full size in 0.7 s and turns four times backwards, pinned at the exit.
void updatePortalOut(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* portal = comp.node();
  if (!STARTED.get(r) || !portal) return;
  spinPortal(comp);
  walkPassages(r, "MECNIC_PORTAL_exit_1", [&](Table& passage, GameObject& go) {
    double time = ANIM_TIME.get(passage);
    if (time < PORTAL_PASSAGE_TIME) {
      time += FIXED_UPDATE_INTERVAL;
      ANIM_TIME.set(passage, time);
      double t = time / PORTAL_PASSAGE_TIME;
      Transform& transform = *go.transform();
      // At t = 0.2 the scale is 0.5; from t = 0.7 on the cap keeps it at 1 while the turning
      // continues.
      transform.setScale(std::min(1.0, t + 0.3));
      transform.setRotation(-t * 8 * std::numbers::pi);
      // Placed anew at each step, so the object follows a portal that moves and its own body
      // cannot carry it away before its time is up.
      if (Node* n = go.node()) placeAtWorld(*n, portal->worldPosition());
      return true;
    }
    // Each object with the velocity it went in with, not the latest one's.
    letGo(go, passageVelocity(passage));
    PLAYED_SFX.set(r, false);
    return false;
  });
}

struct PortalOutFunctions {
  // The same hand-over for callers that use the function by name or id. If the first argument is
  // no user component or the second no game object, the call does nothing.
  const Function* transfer = functions().define("PortalOut.transfer", [](CallArgs a) -> Value {
    auto* exit = arg(a, 0).asComponentOf<UserComponent>();
    GameObject* go = arg(a, 1).asGameObject();
    // (exit, object, velocity {x, y}, angular velocity)
    if (exit && go) transferToPortalOut(*exit, *go, {vecOf(arg(a, 2)), arg(a, 3).asNumber()});
    return {};
  });
  const Function* start = defineComponentFunction("PortalOut.start", startPortalOut);
  // Empty, but bound and listed like the others: objects still inside when the portal ends are not
  // dropped here, and update keeps its place in the list of permanents.
  const Function* end = defineComponentFunction("PortalOut.end", [](UserComponent&) {});
  const Function* update = defineComponentFunction("PortalOut.update", updatePortalOut);
};
const PortalOutFunctions& portalOut() {
  static const PortalOutFunctions f;
  return f;
}

}  // namespace

void initPortalOutComponent(UserComponent& comp) {
  auto r = Table::make();
  SPEED.set(r, 760);
  TARGET_OBJECTS.set(r, Table::make());
  STARTED.set(r, false);
  comp.setExtraData(r);
  const PortalOutFunctions& f = portalOut();
  bindFunctions(comp, {{"onStart", f.start}, {"onEnd", f.end}, {"onUpdate", f.update}});
}

void transferToPortalOut(UserComponent& exit, GameObject& object, const PassageVelocity& velocity) {
  Table& r = *exit.extraData();
  // A second passage for the same object would place it and let it go twice, each with its own
  // clock.
  if (isPassing(r, object)) return;
  beginPassage(r, object, velocity);
}

void setupPortalOut() {
  const PortalOutFunctions& f = portalOut();
  declarePermanents(GAMEPLAY_PORTALOUT_TYPE, {f.transfer, f.start, f.end, f.update});
  defineComponentFunction("initPortalOutComponent", initPortalOutComponent);
}

}  // namespace quop
