/*
 * Holds the joint a component wants (kind, bodies, anchors) and mirrors it into Box2D. create()
 * and the anchor setters store the wish, then requestSync() runs sync() at once or queues it while
 * the world is busy. sync() rebuilds the Box2D joint from whatever the fields hold by then, so
 * several changes during one step cost one rebuild. kind_ is the switch: teardown sets it to None,
 * which turns a sync still queued into a no-op.
 */
#include "engine/physics/physics_joint.h"

#include <cstdint>

#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_internal.h"

namespace quop {

int box2dJointType(JointKind kind) {
  switch (kind) {
    case JointKind::Revolute:
      return e_revoluteJoint;
    case JointKind::Prismatic:
      return e_prismaticJoint;
    case JointKind::Distance:
      return e_distanceJoint;
    case JointKind::Pulley:
      return e_pulleyJoint;
    case JointKind::Mouse:
      return e_mouseJoint;
    case JointKind::Gear:
      return e_gearJoint;
    case JointKind::Line:
      return e_wheelJoint;
    case JointKind::Weld:
      return e_weldJoint;
    case JointKind::Friction:
      return e_frictionJoint;
    case JointKind::None:
      break;
  }
  return e_unknownJoint;
}

Joint::Joint() : Component(TYPE) {}

Joint::~Joint() { destroyBox2d(); }

void Joint::onDetaching() {
  kind_ = JointKind::None;
  destroyBox2d();
}

const TablePtr& Joint::editorData() {
  if (!editorData_) editorData_ = Table::make();
  return editorData_;
}

Value Joint::field(std::string_view name) const {
  return editorData_ ? editorData_->get(Value(name)) : Value();
}

void Joint::setAnchorA(Vec2 a) {
  if (!finiteF(a)) {
    logWarning("Joint: anchor A (", a.x, ", ", a.y, ") of ", describe(),
               " is not a number; ignored");
    return;
  }
  anchorA_ = a;
  if (initialised()) requestSync();
}

void Joint::setAnchorB(Vec2 b) {
  if (!finiteF(b)) {
    logWarning("Joint: anchor B (", b.x, ", ", b.y, ") of ", describe(),
               " is not a number; ignored");
    return;
  }
  anchorB_ = b;
  if (initialised()) requestSync();
}

bool Joint::create(JointKind kind, Vec2 anchorA, Vec2 anchorB) {
  // sync() has definitions for these two kinds only and treats whatever is not revolute as
  // distance. Leaving before any field changes keeps the joint already held.
  if (kind != JointKind::Revolute && kind != JointKind::Distance) return false;
  Body* a = bodyA();
  Body* b = bodyB();
  if (!a || !b) {
    logWarning("Joint: body ", a ? "B" : "A", " of ", describe(), " is gone; no joint is made");
    return false;
  }
  if (a == b) {
    logWarning("Joint: body A and body B of ", describe(), " are the same body; no joint is made");
    return false;
  }
  if (!finiteF(anchorA) || !finiteF(anchorB)) {
    logWarning("Joint: an anchor of ", describe(), " is not a number; no joint is made");
    return false;
  }
  kind_ = kind;
  anchorA_ = anchorA;
  anchorB_ = anchorB;
  // While the world is busy the joint is made later, so true means accepted: sync() can still fall
  // back to None if a body has left by then.
  requestSync();
  return true;
}

void Joint::destroyJoint() {
  kind_ = JointKind::None;
  destroyBox2d();
}

void Joint::requestSync() { syncWhenFree(*this, &Joint::syncQueued_, &Joint::sync); }

void Joint::sync() {
  destroyBox2d();
  if (kind_ == JointKind::None) return;
  Body* a = bodyA();
  Body* b = bodyB();
  b2Body* ba = a ? a->box2d() : nullptr;
  b2Body* bb = b ? b->box2d() : nullptr;
  // Checked again because a queued run may come long after create() looked at the bodies.
  if (!ba || !bb || ba == bb) {
    logWarning("Joint: a body of ", describe(),
               " is gone or out of the physics world; no joint is made");
    kind_ = JointKind::None;
    return;
  }
  b2World* world = ba->GetWorld();
  if (kind_ == JointKind::Revolute) {
    b2RevoluteJointDef def;
    def.bodyA = ba;
    def.bodyB = bb;
    def.localAnchorA = toPhysics(anchorA_);
    def.localAnchorB = toPhysics(anchorB_);
    // The present angle between the bodies becomes the joint's zero: with A at 0.2 and B at 0.5
    // radians the reference is 0.3 and the joint angle starts at 0.
    def.referenceAngle = bb->GetAngle() - ba->GetAngle();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world->CreateJoint(&def);
  } else {
    // The rest length is the anchors' distance when the joint is made.
    b2DistanceJointDef def;
    // Initialize() wants world points, hence the detour through GetWorldPoint(). A rebuild after
    // an anchor change measures a new rest length.
    def.Initialize(ba, bb, ba->GetWorldPoint(toPhysics(anchorA_)),
                   bb->GetWorldPoint(toPhysics(anchorB_)));
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = world->CreateJoint(&def);
  }
}

void Joint::destroyBox2d() {
  if (!joint_) return;
  PhysicsWorld* w = liveWorld();
  if (!w) {
    joint_ = nullptr;
    return;
  }
  // If the world was free, the end of this guard frees the buried joint; otherwise it waits for
  // the outermost guard.
  PhysicsWorld::Busy guard(*w);
  // From here jointOf() answers null for the buried joint, so nothing reaches this component
  // through it.
  joint_->GetUserData().pointer = 0;
  w->bury(joint_);
  joint_ = nullptr;
}

void Joint::bodyLeft() {
  kind_ = JointKind::None;
  destroyBox2d();
}

// Lets go without burying, for when the world frees the joint itself. syncQueued_ must fall too:
// left set, it would make syncWhenFree() return early from then on.
void Joint::forget() {
  joint_ = nullptr;
  kind_ = JointKind::None;
  syncQueued_ = false;
}

}  // namespace quop
