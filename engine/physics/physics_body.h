// The body component: one Box2D body in the physics world, placed where its node is.
//
// The body follows its node. Setting the node's transform by code (its own, an
// ancestor's, or moving it under another parent) is a teleport: the body is put at the
// node's new place at rest (linear and angular velocity 0; set velocities afterwards). A
// dynamic body whose node code placed since the last step stays where the code put it
// through the next step (its velocities are kept), so that code driving a dynamic body
// by hand (an actor's own motion) is exact while the body still makes contacts. Every
// other dynamic or kinematic body writes its position and angle back into its node
// after each step, in the node's parent space. Static bodies never move by themselves.
// Shapes are not scaled with their node, and a body below a node that physics moves does
// not follow it (put such bodies beside it, not below).
//
// A body takes part in the world only while its node (and every ancestor) and the body
// itself are enabled. Changes asked for while the world is busy are queued
// (physics_world.h); the getters already answer with what was asked for.
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"

class b2Body;

namespace quop {

class PhysicsListener;
class Fixture;

// Stored in level files by number.
enum class BodyType : int { Static = 0, Kinematic = 1, Dynamic = 2 };

class Body : public Component {
 public:
  static constexpr int TYPE = GC_BODY_TYPE;
  Body();
  ~Body() override;

  // Static at start.
  BodyType type() const { return type_; }
  // A number other than the three types is logged and ignored.
  void setType(BodyType t);

  // The body's own switch ("active" in level files); on at start.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);

  bool awake() const;
  void setAwake(bool on);

  // World units per second.
  Vec2 linearVelocity() const;
  void setLinearVelocity(Vec2 v);
  // Radians per second.
  double angularVelocity() const;
  void setAngularVelocity(double w);

  // Force in newtons, impulse in newton-seconds, applied at a point given in physics
  // metres in the body's own frame, or at its centre of mass. Only dynamic bodies react.
  void applyForce(Vec2 force, Vec2 localPoint);
  void applyForceToCenter(Vec2 force);
  void applyLinearImpulse(Vec2 impulse, Vec2 localPoint);
  void applyLinearImpulseToCenter(Vec2 impulse);

  // Kilograms; 0 for static and kinematic bodies and for a body outside the world.
  double mass() const;

  // World position (of the node's origin) and angle.
  Vec2 position() const;
  double angle() const;

  // The fixture components made on this body, in the order they were added.
  const std::vector<Fixture*>& fixtures() const { return fixtures_; }
  Fixture* firstFixture() const { return fixtures_.empty() ? nullptr : fixtures_.front(); }

  // True while the body exists in Box2D (or its creation is queued).
  bool inWorld() const { return body_ != nullptr || createQueued_; }
  b2Body* box2d() const { return body_; }

  void onAttached() override;
  void onDetaching() override;
  void onTransformChanged() override;
  void onEnabledChanged(bool enabled) override;

 private:
  friend class Fixture;
  friend class PhysicsWorld;
  friend class PhysicsListener;
  struct Pose {
    Vec2 position;
    double angle = 0;
  };
  // Where the node says the body is, in world units; false when it is not a number.
  bool nodePose(Pose& out) const;
  bool wantsEnabled() const;
  void create();
  void leaveWorld();
  void forget();
  void teleport();
  void putBack();
  void writeBack();
  int depth() const;
  void applyEnabled();
  // Runs f(*this) against Box2D now, or queues it while the world is busy; true if queued.
  template <class F>
  bool change(F&& f);

  b2Body* body_ = nullptr;
  std::vector<Fixture*> fixtures_;
  BodyType type_ = BodyType::Static;
  bool enabled_ = true;
  bool awake_ = true;
  bool createQueued_ = false;
  // Set when code placed the node since the last step.
  bool driven_ = false;
  // What was asked for while the world was busy and has not reached Box2D yet.
  bool teleportPending_ = false;
  bool awakePending_ = false;
  bool linearPending_ = false;
  bool angularPending_ = false;
  Vec2 pendingLinear_;
  double pendingAngular_ = 0;
  // The Box2D pose last seen by write-back, to skip bodies that did not move.
  float syncedX_ = 0, syncedY_ = 0, syncedAngle_ = 0;
};

}  // namespace quop
