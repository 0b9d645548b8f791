/*
 * Pushes dynamic bodies along a platform by keeping a list of the fixtures that touch it. Begin
 * contact adds a fixture, end contact takes it out, and the fixed-step update pushes what the list
 * holds: pawns through their velocity, other bodies through a small impulse. The list lies in the
 * component's record; start empties it before hooking the contacts, so a platform begins with no
 * entries left from earlier.
 */
#include "mechanics/speed_platform.h"

#include <cmath>

#include "actor/actor_interface.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"
#include "mechanics/level_object.h"
#include "mechanics/touch_list.h"

namespace quop {

using namespace speed_platform_fields;

namespace {

constexpr const char* kNoFixture = "No fixture found. Speed platform cannot proceed.";
// With a speed of 150 a loose body gets an impulse of 0.15 per step, where a pawn is handed the
// full 150.
constexpr double kBodyImpulse = 0.001;  // of the push, for a loose body each step

void startSpeedPlatform(UserComponent& comp);
void endSpeedPlatform(UserComponent& comp);
void updateSpeedPlatform(UserComponent& comp);
void contactBegins(Fixture& own, Fixture& other, ContactPoints, double);
void contactEnds(Fixture& own, Fixture& other, ContactPoints, double);

struct SpeedPlatformFunctions {
  const Function* start = defineComponentFunction("SpeedPlatform.start", startSpeedPlatform);
  const Function* end = defineComponentFunction("SpeedPlatform.end", endSpeedPlatform);
  const Function* update = defineComponentFunction("SpeedPlatform.update", updateSpeedPlatform);
  ContactHandler beginContact = defineContactHandler("SpeedPlatform.onBeginContact", contactBegins);
  ContactHandler endContact = defineContactHandler("SpeedPlatform.onEndContact", contactEnds);
};
const SpeedPlatformFunctions& speedPlatform() {
  static const SpeedPlatformFunctions f;
  return f;
}

// The push along the platform's own surface, in world units per second (turned by its
// rotation only, so a stretched platform pushes as fast as any other).
Vec2 pushOf(UserComponent& comp) {
  Node* n = comp.node();
  double turn = n ? n->localToWorldRotation(0) : 0;
  // At rotation 0 a speed of 150 gives (150, 0), and a quarter turn makes the whole push vertical;
  // a negative speed pushes the other way.
  return rotateVec2({SPEED.get(comp.extraData(), 150), 0}, turn);
}

bool onDynamicBody(const Fixture& f) {
  Body* body = f.body();
  return body && body->type() == BodyType::Dynamic;
}

bool listed(const Table& r, const Fixture& f) {
  for (EngineObject* o : touches(r, AFFECTING_FIXTURES))
    if (o == &f) return true;
  return false;
}

void startSpeedPlatform(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  AFFECTING_FIXTURES.set(r, Table::make());
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  auto* sprite = comp.gameObject()->get<Sprite>();
  // The absolute value keeps the result negative however often start runs on the same record: a
  // plain minus would turn -150 back into 150. Without the flip the speed keeps its own sign.
  if (sprite && sprite->flippedHorizontally()) SPEED.set(r, -std::abs(SPEED.get(r, 150)));
  setBeginContact(fixture, speedPlatform().beginContact);
  setEndContact(fixture, speedPlatform().endContact);
}

void endSpeedPlatform(UserComponent& comp) {
  auto& fixture = requireComponent<Fixture>(comp, kNoFixture);
  fixture.setBeginContact({});
  fixture.setEndContact({});
}

void contactBegins(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_SPEEDPLATFORM_TYPE);
  if (!comp || !onDynamicBody(other)) return;
  Table& r = *comp->extraData();
  // A fixture already listed is passed over; with two entries it would be pushed twice a step.
  if (listed(r, other)) return;
  GameObject* go = other.gameObject();
  if (PawnHandle pawn = get_pawn(go)) {
    // The hero is carried by his feet: his body touching the side does not count.
    bool hero = go->find(GAMEPLAY_PLAYER_TYPE) != nullptr;
    if (hero && other.tag() != PLAYER_JUMPBOTTOMSENSOR_TYPE) return;
    Vec2 push = pushOf(*comp);
    // A pawn gets its first push at the contact itself, without waiting for the next update; a
    // loose body gets its pushes only from the update.
    pawn_addvelocityimpulse(pawn, push.x, push.y);
  }
  appendTouch(r, AFFECTING_FIXTURES, &other);
}

void contactEnds(Fixture& own, Fixture& other, ContactPoints, double) {
  UserComponent* comp = userComponentOf(own.gameObject(), GAMEPLAY_SPEEDPLATFORM_TYPE);
  if (comp && onDynamicBody(other))
    removeFirstTouch(*comp->extraData(), AFFECTING_FIXTURES, &other);
}

void updateSpeedPlatform(UserComponent& comp) {
  // Init leaves `started` false, so nothing is pushed until start has run.
  if (!STARTED.get(comp.extraData())) return;
  Vec2 push = pushOf(comp);
  // Entries are fixtures, not objects, so a box touching with two of its fixtures gets the impulse
  // twice a step.
  for (EngineObject* o : touches(*comp.extraData(), AFFECTING_FIXTURES)) {
    auto* f = dynamic_cast<Fixture*>(o);
    if (!f) continue;  // gone with its object
    if (PawnHandle pawn = get_pawn(f->gameObject()))
      pawn_addvelocityimpulse(pawn, push.x, push.y);
    else if (Body* body = f->body())
      body->applyLinearImpulse(push * kBodyImpulse, {0, 0});
  }
}

}  // namespace

void initSpeedPlatformComponent(UserComponent& comp) {
  auto r = Table::make();
  STARTED.set(r, false);
  SPEED.set(r, 150);
  AFFECTING_FIXTURES.set(r, Table::make());
  comp.setExtraData(r);
  const SpeedPlatformFunctions& f = speedPlatform();
  bindFunctions(comp, {{"onStart", f.start}, {"onEnd", f.end}, {"onUpdate", f.update}});
}

void setupSpeedPlatform() {
  const SpeedPlatformFunctions& f = speedPlatform();
  declarePermanents(GAMEPLAY_SPEEDPLATFORM_TYPE,
                    {f.start, f.end, f.update, f.beginContact.function, f.endContact.function});
  defineComponentFunction("initSpeedPlatformComponent", initSpeedPlatformComponent);
}

}  // namespace quop
