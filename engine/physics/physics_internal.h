// Shared by the physics sources only: unit conversion and the components behind Box2D's
// user data.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/base/geometry.h"
#include "engine/physics/physics_world.h"

namespace quop {

class Body;
class Component;
class Fixture;
class Joint;

inline b2Vec2 toPhysics(Vec2 v) {
  return b2Vec2(static_cast<float>(v.x / physicsToPixelScale),
                static_cast<float>(v.y / physicsToPixelScale));
}
inline Vec2 toWorld(const b2Vec2& v) {
  return {v.x * physicsToPixelScale, v.y * physicsToPixelScale};
}
inline b2Vec2 toB2(Vec2 v) { return b2Vec2(static_cast<float>(v.x), static_cast<float>(v.y)); }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Finite after conversion to Box2D's floats.
inline bool finiteF(double d) { return std::isfinite(static_cast<float>(d)); }
inline bool finiteF(Vec2 v) { return finiteF(v.x) && finiteF(v.y); }

inline Body* bodyOf(b2Body* b) {
  return b ? reinterpret_cast<Body*>(b->GetUserData().pointer) : nullptr;
}
inline Fixture* fixtureOf(b2Fixture* f) {
  return f ? reinterpret_cast<Fixture*>(f->GetUserData().pointer) : nullptr;
}
inline Joint* jointOf(b2Joint* j) {
  return j ? reinterpret_cast<Joint*>(j->GetUserData().pointer) : nullptr;
}

// Box2D's listeners, routed to the fixtures' callbacks and to the components.
class PhysicsListener : public b2ContactListener, public b2DestructionListener {
 public:
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override { reportEnd(c); }
  void PreSolve(b2Contact* c, const b2Manifold* oldManifold) override;
  void SayGoodbye(b2Joint* j) override;
  void SayGoodbye(b2Fixture* f) override;
  // Calls the end-contact callbacks of both fixtures of a contact.
  static void reportEnd(b2Contact* c);
};

// The component's node (or game object) for log lines.
std::string describeOwner(const Component& c);

// The world, unless it is gone (at program exit).
inline PhysicsWorld* liveWorld() { return PhysicsWorld::gone() ? nullptr : &physicsWorld(); }

// Runs obj.sync() now when the world is free; while it is busy, queues one run that reads
// whatever the component holds by then (`queued` is set meanwhile).
template <class T>
void syncWhenFree(T& obj, bool T::*queued, void (T::*sync)()) {
  PhysicsWorld* w = liveWorld();
  if (!w || obj.*queued) return;
  if (w->busy()) {
    obj.*queued = true;
    w->defer([h = Handle<T>(&obj), queued, sync] {
      T* o = h.get();
      if (o && o->*queued) {
        o->*queued = false;
        (o->*sync)();
      }
    });
    return;
  }
  PhysicsWorld::Busy guard(*w);
  (obj.*sync)();
}

}  // namespace quop
