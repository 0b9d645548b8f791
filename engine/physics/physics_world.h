// The physics world of the running game: Box2D behind the body, fixture and joint
// components, stepped once per fixed step, with ray casts and debug drawing.
//
// Units: positions and sizes in world units (pixels of the 1024 x 768 design screen),
// physicsToPixelScale of them per physics metre; y grows downwards, so gravity is positive
// y. Velocities are in world units per second, angles in radians. Forces, impulses and
// masses keep the physics engine's units (newtons, newton-seconds, kilograms).
//
// Changes while the world is busy (inside its step, or inside a contact callback however
// it was reached) never reach Box2D at once: they are queued and applied, in the order
// they were asked for, as soon as the world is free again (right after the step).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;

namespace quop {

class Body;
class Fixture;
class PhysicsListener;
class RenderContext;

// World units per physics metre.
inline constexpr double physicsToPixelScale = 100.0;

// One fixture met by a ray.
struct RayHit {
  Handle<Fixture> fixture;
  double fraction = 0;  // 0 at the start of the ray, 1 at its end
  Vec2 point;           // world units
  Vec2 normal;          // unit normal of the surface at the point
};

struct RayCastFilter {
  bool skipSensors = false;
  const Body* skipBody = nullptr;  // the caster's own fixtures
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Gravity in world units per second squared; (0, 1000) at start.
  Vec2 gravity() const { return gravity_; }
  void setGravity(Vec2 g);

  // A world switched off does not step at all: no motion, no contacts, no write-back.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // One fixed step of FIXED_UPDATE_INTERVAL when switched on: Box2D's step (contact
  // callbacks run inside it), then the queued changes, then the nodes follow their
  // bodies. The director runs it at StepPhase::Physics unless it is paused.
  void step();

  // True while changes are queued instead of applied (stepping, or inside a callback).
  bool busy() const;

  // Every fixture that the segment meets, nearest first. Like Box2D, a shape that holds
  // the start of the segment is not reported. A segment of no length meets nothing.
  std::vector<RayHit> rayCast(Vec2 from, Vec2 to, const RayCastFilter& filter = {}) const;

  // Draws every body's shapes and every joint, in world units, through `view`.
  void debugDraw(RenderContext& ctx, const Affine& view);

  size_t bodyCount() const;
  size_t jointCount() const;

  // A fresh world: the queue is applied, then every component still holding Box2D
  // objects lets go of them (a body comes back when its node is placed again; fixtures
  // and joints stay inert), gravity and the switch are back to their defaults.
  void reset();

  // The Box2D world itself, for the components and for tests.
  b2World* box2d() const { return world_.get(); }

  // --- For the components: a change to apply once the world is free (in order).
  void defer(std::function<void()> op) { queue_.push_back(std::move(op)); }
  // Keeps something alive until the world is free again (a callback replaced while busy).
  void keepUntilFree(std::shared_ptr<const void> p) { kept_.push_back(std::move(p)); }
  // Marks the world busy for its lifetime; the queue runs when the last one ends.
  class Busy {
   public:
    explicit Busy(PhysicsWorld& w) : w_(w) { ++w_.busy_; }
    ~Busy() { w_.leave(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    PhysicsWorld& w_;
  };
  // Box2D objects whose components are gone while the world was busy: destroyed when it
  // is free again (joints first, then fixtures, then bodies).
  void bury(b2Joint* joint);
  void bury(b2Fixture* fixture);
  void bury(b2Body* body);

  // True once the program's world has been destroyed (at exit): components then touch
  // nothing.
  static bool gone();

 private:
  void makeWorld();
  void leave();
  void flush();
  void syncNodes();
  void forgetAll();

  std::unique_ptr<b2World> world_;
  std::unique_ptr<PhysicsListener> listener_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::shared_ptr<const void>> kept_;
  std::vector<b2Joint*> deadJoints_;
  std::vector<b2Fixture*> deadFixtures_;
  std::vector<b2Body*> deadBodies_;
  Vec2 gravity_{0, 1000};
  int busy_ = 0;
  bool flushing_ = false;
  bool enabled_ = true;
};

// The one physics world of the program. The first call hooks it into the director (its
// step at StepPhase::Physics, its debug drawing) and into resetEngine().
PhysicsWorld& physicsWorld();

}  // namespace quop
