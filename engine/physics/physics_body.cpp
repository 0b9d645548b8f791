/*
 * Keeps one Box2D body and the node of its game object in step, in both directions. Setters and
 * node changes go through change(), which acts on Box2D at once or defers the work while the world
 * is busy; until a deferred job has run, the matching getters answer from the request or from the
 * node. Attaching creates the body at the node's pose, later node changes teleport it, and
 * writeBack() carries the simulated pose into the transform. Leaving the world releases the
 * fixtures first, then tells the joints, then buries the body.
 */
#include "engine/physics/physics_body.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace quop {
namespace {
// Closer than this the node and its body are taken to be at the same place already.
constexpr double kSamePlace = 1e-3;  // world units
constexpr double kSameAngle = 1e-5;  // radians

b2BodyType toBox2d(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

}  // namespace

Body::Body() : Component(TYPE) {}

Body::~Body() { leaveWorld(); }

// Runs `f(body)` against Box2D now, or queues it while the world is busy. True when queued.
template <class F>
bool Body::change(F&& f) {
  PhysicsWorld* w = liveWorld();
  if (!w) return false;
  if (w->busy()) {
    // The job holds a handle because the component may be freed before the queue runs; the job
    // then does nothing.
    w->defer([h = Handle<Body>(this), f = std::forward<F>(f)] {
      if (Body* b = h.get()) f(*b);
    });
    return true;
  }
  PhysicsWorld::Busy guard(*w);
  f(*this);
  return false;
}

void Body::setType(BodyType t) {
  switch (t) {
    case BodyType::Static:
    case BodyType::Kinematic:
    case BodyType::Dynamic:
      break;
    // Level files give the type as a number, so a value outside the enum can arrive; leaving
    // before type_ is written keeps the old type.
    default:
      logWarning("Body: type ", static_cast<int>(t), " of ", describeOwner(*this),
                 " is not static (0), kinematic (1) or dynamic (2); ignored");
      return;
  }
  type_ = t;
  if (t != BodyType::Dynamic) driven_ = false;
  change([t](Body& b) {
    if (b.body_ && b.body_->GetType() != toBox2d(t)) b.body_->SetType(toBox2d(t));
  });
}

void Body::setEnabled(bool on) {
  enabled_ = on;
  change([](Body& b) { b.applyEnabled(); });
}

// The argument is not used because the body's own switch counts too; wantsEnabled() combines it
// with the node and its ancestors.
void Body::onEnabledChanged(bool) {
  change([](Body& b) { b.applyEnabled(); });
}

bool Body::wantsEnabled() const {
  if (!enabled_) return false;
  Node* n = node();
  return !n || n->enabledInTree();
}

void Body::applyEnabled() {
  bool want = wantsEnabled();
  if (body_ && body_->IsEnabled() != want) body_->SetEnabled(want);
}

bool Body::awake() const {
  // awake_ is only the last request. Box2D puts resting bodies to sleep by itself, so once no
  // request is waiting the body is asked.
  if (awakePending_ || !body_) return awake_;
  return body_->IsAwake();
}

void Body::setAwake(bool on) {
  awake_ = on;
  // A job run at once clears the flag and change() answers false; a queued one answers true, which
  // keeps the flag up until the job clears it.
  awakePending_ = change([on](Body& b) {
    b.awakePending_ = false;
    if (b.body_) b.body_->SetAwake(on);
  });
}

Vec2 Body::linearVelocity() const {
  if (linearPending_) return pendingLinear_;
  return body_ ? toWorld(body_->GetLinearVelocity()) : Vec2{};
}

void Body::setLinearVelocity(Vec2 v) {
  if (!finiteF(v)) {
    logWarning("Body: linear velocity (", v.x, ", ", v.y, ") of ", describeOwner(*this),
               " is not a number; ignored");
    return;
  }
  pendingLinear_ = v;
  linearPending_ = change([v](Body& b) {
    b.linearPending_ = false;
    if (b.body_) b.body_->SetLinearVelocity(toPhysics(v));
  });
}

double Body::angularVelocity() const {
  if (angularPending_) return pendingAngular_;
  return body_ ? body_->GetAngularVelocity() : 0.0;
}

void Body::setAngularVelocity(double w) {
  if (!finiteF(w)) {
    logWarning("Body: angular velocity ", w, " of ", describeOwner(*this),
               " is not a number; ignored");
    return;
  }
  pendingAngular_ = w;
  angularPending_ = change([w](Body& b) {
    b.angularPending_ = false;
    if (b.body_) b.body_->SetAngularVelocity(static_cast<float>(w));
  });
}

namespace {
bool validPush(const char* what, Vec2 v, Vec2 p, const Component& c) {
  if (finiteF(v) && finiteF(p)) return true;
  logWarning("Body: ", what, " (", v.x, ", ", v.y, ") at (", p.x, ", ", p.y, ") on ",
             describeOwner(c), " is not a number; ignored");
  return false;
}
}  // namespace

void Body::applyForce(Vec2 force, Vec2 localPoint) {
  if (!validPush("force", force, localPoint, *this)) return;
  change([force, localPoint](Body& b) {
    // The local point is turned into a world point when the job runs, so a queued push acts at the
    // pose the body has then. The final true wakes a sleeping body, which would otherwise ignore
    // the force.
    if (b.body_) b.body_->ApplyForce(toB2(force), b.body_->GetWorldPoint(toB2(localPoint)), true);
  });
}

void Body::applyForceToCenter(Vec2 force) {
  if (!validPush("force", force, {}, *this)) return;
  change([force](Body& b) {
    if (b.body_) b.body_->ApplyForceToCenter(toB2(force), true);
  });
}

void Body::applyLinearImpulse(Vec2 impulse, Vec2 localPoint) {
  if (!validPush("impulse", impulse, localPoint, *this)) return;
  change([impulse, localPoint](Body& b) {
    if (b.body_)
      b.body_->ApplyLinearImpulse(toB2(impulse), b.body_->GetWorldPoint(toB2(localPoint)), true);
  });
}

void Body::applyLinearImpulseToCenter(Vec2 impulse) {
  if (!validPush("impulse", impulse, {}, *this)) return;
  change([impulse](Body& b) {
    if (b.body_) b.body_->ApplyLinearImpulseToCenter(toB2(impulse), true);
  });
}

double Body::mass() const { return body_ ? body_->GetMass() : 0.0; }

Vec2 Body::position() const {
  Pose p;
  if (body_ && !teleportPending_) return toWorld(body_->GetPosition());
  return nodePose(p) ? p.position : Vec2{};
}

double Body::angle() const {
  Pose p;
  if (body_ && !teleportPending_) return body_->GetAngle();
  return nodePose(p) ? p.angle : 0.0;
}

bool Body::nodePose(Pose& out) const {
  GameObject* go = gameObject();
  Transform* t = go ? go->transform() : nullptr;
  Node* n = go ? go->node() : nullptr;
  double own = t ? t->rotation() : 0.0;
  if (n) {
    Node* parent = n->parent();
    Affine pw = parent ? parent->worldMatrix() : Affine{};
    Affine w = pw * n->localMatrix();
    out.position = {w.tx, w.ty};
    // The stored rotation is added as it is, since a matrix would lose whole turns: 7 radians
    // stays 7 and does not become about 0.717.
    out.angle = own + (parent ? pw.rotation() : 0.0);
  } else if (t) {
    Affine m = t->localMatrix();
    out.position = {m.tx, m.ty};
    out.angle = own;
  } else {
    out = {};
  }
  return finiteF(out.position) && finiteF(out.angle);
}

int Body::depth() const {
  int d = 0;
  for (Node* n = node(); n; n = n->parent()) ++d;
  return d;
}

void Body::onAttached() {
  if (body_ || createQueued_) return;
  // Set before change() so that leaveWorld() can call a queued creation off by clearing it.
  createQueued_ = true;
  bool queued = change([](Body& b) {
    if (!b.createQueued_) return;  // left its game object meanwhile
    b.createQueued_ = false;
    b.create();
  });
  if (!queued) createQueued_ = false;
}

void Body::create() {
  PhysicsWorld* w = liveWorld();
  if (!w || body_ || !gameObject()) return;
  Pose p;
  if (!nodePose(p)) {
    logWarning("Body: ", describeOwner(*this),
               " is at a position or angle that is not a number; it stays out of the physics "
               "world until its node is placed");
    return;
  }
  b2BodyDef def;
  def.type = toBox2d(type_);
  def.position = toPhysics(p.position);
  def.angle = static_cast<float>(p.angle);
  def.enabled = wantsEnabled();
  def.awake = awake_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = w->box2d()->CreateBody(&def);
  syncedX_ = def.position.x;
  syncedY_ = def.position.y;
  syncedAngle_ = def.angle;
  std::vector<Handle<Fixture>> fixtures(fixtures_.begin(), fixtures_.end());
  for (auto& h : fixtures)
    if (Fixture* f = h.get()) f->sync();
}

void Body::onDetaching() { leaveWorld(); }

void Body::leaveWorld() {
  createQueued_ = false;
  driven_ = false;
  PhysicsWorld* w = liveWorld();
  if (!w) {
    body_ = nullptr;
    fixtures_.clear();
    return;
  }
  PhysicsWorld::Busy guard(*w);
  // Fixtures made on this body lose it for good; their contacts end first.
  std::vector<Handle<Fixture>> fixtures(fixtures_.begin(), fixtures_.end());
  // Emptied before the loop because bodyGone() can run end-of-contact callbacks, and those may
  // free fixtures; the copied handles then read as null.
  fixtures_.clear();
  for (auto& h : fixtures)
    if (Fixture* f = h.get()) f->bodyGone();
  if (!body_) return;
  for (b2JointEdge* e = body_->GetJointList(); e; e = e->next)
    if (Joint* j = jointOf(e->joint)) j->bodyLeft();
  // Cut before burying, so that nothing reaches this component through a Box2D body that is on its
  // way out.
  body_->GetUserData().pointer = 0;
  w->bury(body_);
  body_ = nullptr;
}

// Only drops the pointer and any queued creation; unlike leaveWorld() it leaves Box2D, the
// fixtures and the joints alone.
void Body::forget() {
  body_ = nullptr;
  createQueued_ = false;
}

void Body::onTransformChanged() {
  if (type_ == BodyType::Dynamic) driven_ = true;
  if (!body_ && !gameObject()) return;
  teleportPending_ = change([](Body& b) {
    b.teleportPending_ = false;
    b.teleport();
  });
}

void Body::teleport() {
  if (!body_) {
    // A body kept out by a bad pose gets another try here. If its creation is still queued, that
    // job will read the new pose itself.
    if (!createQueued_) create();
    return;
  }
  applyEnabled();  // the node may have moved under a disabled (or enabled) parent
  Pose p;
  if (!nodePose(p)) {
    logWarning("Body: ", describeOwner(*this),
               " was placed at a position or angle that is not a number; the body keeps its "
               "place");
    return;
  }
  Vec2 now = toWorld(body_->GetPosition());
  // Returning here also keeps the velocities, which the code below sets to zero. A node at x =
  // 50.0005 over a body at 50 differs by 0.0005, under 0.001, so nothing happens if y and the
  // angle match too.
  if (std::abs(now.x - p.position.x) < kSamePlace && std::abs(now.y - p.position.y) < kSamePlace &&
      std::abs(body_->GetAngle() - p.angle) < kSameAngle)
    return;
  body_->SetTransform(toPhysics(p.position), static_cast<float>(p.angle));
  body_->SetLinearVelocity(b2Vec2(0, 0));
  body_->SetAngularVelocity(0);
  if (type_ != BodyType::Static) body_->SetAwake(true);
  // Bodies resting against it must notice that it moved.
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  // Read back from Box2D rather than taken from p, so that they equal its rounded floats exactly
  // and the teleport does not look like motion.
  syncedX_ = body_->GetPosition().x;
  syncedY_ = body_->GetPosition().y;
  syncedAngle_ = body_->GetAngle();
}

// Moves the body to the node's pose as teleport() does, but keeps its velocities and wakes no
// neighbours.
void Body::putBack() {
  Pose p;
  if (!body_ || !nodePose(p)) return;
  Vec2 now = toWorld(body_->GetPosition());
  if (std::abs(now.x - p.position.x) >= kSamePlace ||
      std::abs(now.y - p.position.y) >= kSamePlace ||
      std::abs(body_->GetAngle() - p.angle) >= kSameAngle)
    body_->SetTransform(toPhysics(p.position), static_cast<float>(p.angle));
  syncedX_ = body_->GetPosition().x;
  syncedY_ = body_->GetPosition().y;
  syncedAngle_ = body_->GetAngle();
}

// The caller must make sure that body_ is set.
void Body::writeBack() {
  const b2Vec2& bp = body_->GetPosition();
  syncedX_ = bp.x;
  syncedY_ = bp.y;
  syncedAngle_ = body_->GetAngle();
  GameObject* go = gameObject();
  Transform* t = go ? go->transform() : nullptr;
  if (!t) return;
  Vec2 local = toWorld(bp);
  double rotation = syncedAngle_;
  Node* n = go->node();
  if (Node* parent = n ? n->parent() : nullptr) {
    Affine pw = parent->worldMatrix();
    local = pw.inverse().apply(local);
    rotation -= pw.rotation();
  }
  // The node's origin sits at pos + anchor - R(rotation) * anchor (see Transform).
  Vec2 a = t->anchor();
  // Solves that equation for pos. With anchor (10, 0), a quarter turn and the origin at (100, 50),
  // c is 0 and s is 1, so pos is (100 - 10, 50 + 10) = (90, 60).
  if (a.x != 0 || a.y != 0) {
    double c = std::cos(rotation), s = std::sin(rotation);
    local = {local.x - a.x + c * a.x - s * a.y, local.y - a.y + s * a.x + c * a.y};
  }
  t->syncFromPhysics(local, rotation);
}

}  // namespace quop
