// Box2D's contact and destruction reports, routed to the fixtures' callbacks.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_joint.h"

namespace quop {
namespace {

// A contact as each side sees it: the same points, normals pointing into the other side.
struct Gathered {
  ContactPoint own[b2_maxManifoldPoints];
  ContactPoint other[b2_maxManifoldPoints];
  int count = 0;
  double separation = 0;
};

// Box2D keeps polygons and edges a skin apart; the separation is reported without it.
double skin(const b2Shape* s) { return s->GetType() == b2Shape::e_circle ? 0.0 : s->m_radius; }

void gather(b2Contact* c, Gathered& g) {
  g.count = c->GetManifold()->pointCount;
  if (g.count == 0) return;
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  double skins = skin(c->GetFixtureA()->GetShape()) + skin(c->GetFixtureB()->GetShape());
  Vec2 n = fromB2(wm.normal);
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i < g.count; ++i) {
    Vec2 p = toWorld(wm.points[i]);
    g.own[i] = {p, n};
    g.other[i] = {p, -n};
    least = std::min(least, (wm.separations[i] + skins) * physicsToPixelScale);
  }
  g.separation = least;
}

// Calls `slot` of A as (A, B) and then of B as (B, A); the or of their answers. A
// component that is freed or taken off its Box2D fixture clears that fixture's user data
// first, and Box2D fixtures outlive any busy world, so the user data tells whether a
// side is still whole after a callback.
template <class Fn>
bool callBoth(b2Contact* c, const Fn& (Fixture::*slot)() const, const Gathered& g) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  Fixture* a = fixtureOf(fa);
  Fixture* b = fixtureOf(fb);
  bool answer = false;
  ContactPoints ownA(g.own, static_cast<size_t>(g.count));
  ContactPoints ownB(g.other, static_cast<size_t>(g.count));
  if (const Fn& fn = (a->*slot)()) {
    if constexpr (std::is_same_v<Fn, PreSolveFunction>)
      answer = fn(*a, *b, ownA, g.separation) || answer;
    else
      fn(*a, *b, ownA, g.separation);
  }
  if (fixtureOf(fa) != a || fixtureOf(fb) != b) return answer;
  if (const Fn& fn = (b->*slot)()) {
    if constexpr (std::is_same_v<Fn, PreSolveFunction>)
      answer = fn(*b, *a, ownB, g.separation) || answer;
    else
      fn(*b, *a, ownB, g.separation);
  }
  return answer;
}

}  // namespace

namespace {
// Begin and end: both sides, when both are whole and either listens.
void report(b2Contact* c, const ContactFunction& (Fixture::*slot)() const) {
  Fixture* a = fixtureOf(c->GetFixtureA());
  Fixture* b = fixtureOf(c->GetFixtureB());
  if (!a || !b || (!(a->*slot)() && !(b->*slot)())) return;
  Gathered g;
  gather(c, g);
  callBoth(c, slot, g);
}
}  // namespace

void PhysicsListener::BeginContact(b2Contact* c) { report(c, &Fixture::beginContact); }
void PhysicsListener::reportEnd(b2Contact* c) { report(c, &Fixture::endContact); }

void PhysicsListener::PreSolve(b2Contact* c, const b2Manifold*) {
  Fixture* a = fixtureOf(c->GetFixtureA());
  Fixture* b = fixtureOf(c->GetFixtureB());
  if (!a || !b) {
    c->SetEnabled(false);  // a side on its way out pushes nothing
    return;
  }
  if (!a->preSolve() && !b->preSolve()) return;
  Gathered g;
  gather(c, g);
  if (callBoth(c, &Fixture::preSolve, g)) c->SetEnabled(false);
}

void PhysicsListener::SayGoodbye(b2Joint* j) {
  if (Joint* c = jointOf(j)) c->forget();
}

void PhysicsListener::SayGoodbye(b2Fixture* f) {
  if (Fixture* c = fixtureOf(f)) c->forget();
}

}  // namespace quop
