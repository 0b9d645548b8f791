/*
 * Catches objects that touch the entrance, draws them to its centre and passes them on to the
 * exit. The start arms the contact handler; enter then adds a passage to the record's list and
 * holds a pawn, and each update walks that list until a passage's time is up. The entry velocity
 * travels with the passage, so the pull towards the centre does not change the speed the object
 * leaves with. Updates do nothing until the start has set the started flag.
 */
#include "mechanics/portal_in.h"

#include <algorithm>
#include <numbers>

#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "mechanics/level_object.h"
#include "mechanics/portal_out.h"
#include "mechanics/portal_passage.h"

namespace quop {

using namespace portal_fields;
using namespace portal_in_fields;

namespace {

constexpr const char* kNoFixture = "No fixture, portal cannot proceed.";

void startPortalIn(UserComponent& comp);
void endPortalIn(UserComponent& comp);
void updatePortalIn(UserComponent& comp);
void enter(Fixture& own, Fixture& other, ContactPoints, double);

struct PortalInFunctions {
  ContactHandler contact = defineContactHandler("PortalIn.onBeginContact", enter);
  const Function* start = defineComponentFunction("PortalIn.start", startPortalIn);
  const Function* end = defineComponentFunction("PortalIn.end", endPortalIn);
  const Function* update = defineComponentFunction("PortalIn.update", updatePortalIn);
};
const PortalInFunctions& portalIn() {
  // Made at the first call, whether that comes from setup or from init, so the functions are
  // defined once and both use the same ones.
  static const PortalInFunctions f;
  return f;
}

void startPortalIn(UserComponent& comp) {
  startPortal(*comp.extraData());
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  fixture.setCollisionId(PORTALIN_COLLISION_TYPE);
  setBeginContact(fixture, portalIn().contact);
}

// Objects already inside go on to the exit; nothing new comes in.
void endPortalIn(UserComponent& comp) {
  requireComponent<Fixture>(comp, kNoFixture).setBeginContact({});
}

void enter(Fixture& own, Fixture& other, ContactPoints, double) {
  if (isAdditionalSensor(other.tag())) return;
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_PORTALIN_TYPE);
  GameObject* go = other.gameObject();
  if (!comp || !go) return;
  Table& r = *comp->extraData();
  if (isPassing(r, *go)) return;  // its other fixtures
  // The velocity is read before the pawn is held, so the passage keeps the motion the object came
  // in with.
  beginPassage(r, *go, bodyVelocity(*go));
  holdPawn(*go, true);
}

// Shrinks to 0.3 after 0.3 s and turns four times while it is drawn to the centre; after
// its second it goes to the exit, or, with no exit, is let go where it is.
void updatePortalIn(UserComponent& comp) {
  Table& r = *comp.extraData();
  Node* portal = comp.node();
  if (!STARTED.get(r) || !portal) return;
  spinPortal(comp);
  walkPassages(r, "MECNIC_PORTAL_enter_1", [&](Table& passage, GameObject& go) {
    double time = ANIM_TIME.get(passage);
    Node* n = go.node();
    if (time < PORTAL_PASSAGE_TIME) {
      time += FIXED_UPDATE_INTERVAL;
      ANIM_TIME.set(passage, time);
      // The time is tested before it is advanced, so the last step has t at 1 or less than one
      // interval beyond it. At t = 0.5 the scale is 0.8 and the angle two full turns.
      double t = time / PORTAL_PASSAGE_TIME;
      Transform& transform = *go.transform();
      transform.setScale(std::min(1.0, 1.3 - t));
      transform.setRotation(t * 8 * std::numbers::pi);
      if (n) {
        Vec2 at = n->worldPosition();
        // The object covers the share t of the distance still left, not of the whole way: half of
        // it at t = 0.5, all of it at t = 1. It therefore ends at the centre even if the portal
        // moved meanwhile.
        placeAtWorld(*n, at + (portal->worldPosition() - at) * t);
      }
      return true;
    }
    // The flag belongs to the portal, not to the passage: clearing it lets the next passage walked
    // play the sound again.
    PLAYED_SFX.set(r, false);
    UserComponent* exit = fieldComponent(r, PORTAL_OUT);
    // An exit about to be released counts as no exit, since it could not be relied on to finish
    // the passage and let the object go.
    if (exit && exit->node() && !exit->node()->releasePending()) {
      if (n) placeAtWorld(*n, exit->node()->worldPosition());
      // The pawn stays held through the hand-over; the exit's update frees it with letGo.
      transferToPortalOut(*exit, go, passageVelocity(passage));
    } else {
      // An entrance without an exit would keep a pawn paused for good.
      logWarning("Portal(in) without an exit: ", go.describe(), " goes on from its centre");
      letGo(go, passageVelocity(passage));
    }
    return false;
  });
}

}  // namespace

void initPortalInComponent(UserComponent& comp) {
  auto r = Table::make();
  SPEED.set(r, 760);
  // The exit is looked up through this reference when a passage ends, not at the start, so the two
  // portals may start in either order.
  setParameter(*r, PORTAL_OUT, referenceParameter(GAMEPLAY_PORTALOUT_TYPE));
  TARGET_OBJECTS.set(r, Table::make());
  STARTED.set(r, false);
  comp.setExtraData(r);
  const PortalInFunctions& f = portalIn();
  bindFunctions(comp, {{"onStart", f.start}, {"onEnd", f.end}, {"onUpdate", f.update}});
}

void setupPortalIn() {
  const PortalInFunctions& f = portalIn();
  declarePermanents(GAMEPLAY_PORTALIN_TYPE, {f.contact.function, f.start, f.end, f.update});
  defineComponentFunction("initPortalInComponent", initPortalInComponent);
}

}  // namespace quop
