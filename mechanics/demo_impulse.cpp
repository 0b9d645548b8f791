/*
 * Counts fixed steps up to a randomly drawn wait, gives the body one push and draws the next wait.
 * startImpulse must run first: it zeroes the clock and draws the first wait, and until then
 * updates stop at the `started` check.
 */
#include "mechanics/demo_impulse.h"

#include "core/constants.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics_body.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "persist/pluto_persist.h"

namespace quop {

using namespace demo_impulse_fields;

namespace {

constexpr double kForce = 40;
constexpr Vec2 kAboveCentre{0, -0.34};  // physics units: 34 pixels above the centre

void drawWait(Table& r) { WAIT_TIME.set(r, rng().uniform(0.5, 2.5)); }

void startImpulse(UserComponent& comp) {
  Table& r = *comp.extraData();
  STARTED.set(r, true);
  ELAPSED_TIME.set(r, 0);
  drawWait(r);
}

// One of a lift, a push right or a push left (twice as likely), each 0.8 to 1.2 strong.
void push(Body& body) {
  // Both ends are included: 0 lifts, 1 pushes right, and 2 and 3 both push left, on average half
  // of the pushes. The strength comes to between 32 and 48.
  int64_t k = rng().range(0, 3);
  double f = rng().uniform(0.8, 1.2);
  if (k == 0)
    body.applyForce({0, -kForce * f}, {0, 0});
  else if (k == 1)
    body.applyForce({kForce * f, 0}, kAboveCentre);
  else
    body.applyForce({-kForce * f, 0}, kAboveCentre);
}

void updateImpulse(UserComponent& comp) {
  Table& r = *comp.extraData();
  if (!STARTED.get(r)) return;
  double elapsed = ELAPSED_TIME.get(r) + FIXED_UPDATE_INTERVAL;
  ELAPSED_TIME.set(r, elapsed);
  if (!(elapsed > WAIT_TIME.get(r))) return;
  GameObject* go = comp.gameObject();
  if (Body* body = go ? go->get<Body>() : nullptr) push(*body);
  // The clock and the wait are renewed even when there is no body, so a body added later gets its
  // push at the end of a running wait, not at once.
  ELAPSED_TIME.set(r, 0);
  drawWait(r);
}

struct ImpulseFunctions {
  const Function* start = defineComponentFunction("DemoImpulse.start", startImpulse);
  const Function* update = defineComponentFunction("DemoImpulse.update", updateImpulse);
};
const ImpulseFunctions& impulse() {
  static const ImpulseFunctions f;
  return f;
}

}  // namespace

void initImpulseComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  bindFunctions(comp, {{"onStart", impulse().start}, {"onUpdate", impulse().update}});
}

void setupDemoImpulse() {
  const ImpulseFunctions& f = impulse();
  PlutoPersist::declarePermanent(Value(f.start), PERM_IMPULSE_START);
  PlutoPersist::declarePermanent(Value(f.update), PERM_IMPULSE_UPDATE);
  defineComponentFunction("initImpulseComponent", initImpulseComponent);
}

}  // namespace quop
