/*
 * Owns the Box2D world, steps it and holds back changes while it cannot take them. Busy guards
 * count their nesting; when the last one ends, leave() calls flush(), which frees buried objects
 * and then runs the queued changes. step() closes its guard before syncNodes(), so the nodes
 * follow the bodies as the queue left them. Before a world is thrown away, the components drop
 * their pointers into it.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/base/time.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {
namespace {
// A plain bool needs no destructor, so it can still be read at exit after the static world is
// destroyed.
bool g_worldGone = false;
// Box2D's recommended solver passes for games.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A queue whose changes keep queuing more is cut after this many rounds.
constexpr int kMaxFlushRounds = 64;
}  // namespace

PhysicsWorld::PhysicsWorld() : listener_(std::make_unique<PhysicsListener>()) { makeWorld(); }

// Replacing world_ frees the old world with everything in it, so forgetAll() has to come first
// when one exists.
void PhysicsWorld::makeWorld() {
  world_ = std::make_unique<b2World>(toPhysics(gravity_));
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(listener_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Set first, so that components outliving the world get null from liveWorld() and do not call
  // into a destroyed object.
  g_worldGone = true;
  forgetAll();
}

std::string describeOwner(const Component& c) {
  if (Node* n = c.node()) return n->describe();
  if (c.gameObject()) return c.gameObject()->describe();
  return c.describe();
}

bool PhysicsWorld::gone() { return g_worldGone; }

PhysicsWorld& physicsWorld() {
  static PhysicsWorld world;
  static const bool hooked = [] {
    director().addStepHook(StepPhase::Physics, "physics", [] {
      if (!director().isPaused()) physicsWorld().step();
    });
    director().setDebugDrawer(
        [](RenderContext& ctx, const Affine& view) { physicsWorld().debugDraw(ctx, view); });
    addResetHook("physics", [] { physicsWorld().reset(); });
    return true;
  }();
  (void)hooked;
  return world;
}

void PhysicsWorld::setGravity(Vec2 g) {
  if (!finiteF(g)) {
    logWarning("PhysicsWorld: gravity (", g.x, ", ", g.y, ") is not a number; ignored");
    return;
  }
  // Stored at once, so gravity() answers the new value even while the change to Box2D is still
  // queued.
  gravity_ = g;
  if (busy())
    defer([this, g] { world_->SetGravity(toPhysics(g)); });
  else
    world_->SetGravity(toPhysics(g));
}

bool PhysicsWorld::busy() const { return busy_ > 0 || world_->IsLocked(); }

void PhysicsWorld::step() {
  if (!enabled_) return;
  if (busy()) {
    logWarning("PhysicsWorld: step asked for while the world is busy; ignored");
    return;
  }
  {
    Busy b(*this);
    world_->Step(static_cast<float>(FIXED_UPDATE_INTERVAL), kVelocityIterations,
                 kPositionIterations);
  }  // the queue runs here
  syncNodes();
}

void PhysicsWorld::leave() {
  // flush() opens guards of its own; flushing_ keeps their end from starting a second flush inside
  // the first.
  if (--busy_ == 0 && !flushing_) flush();
}

void PhysicsWorld::bury(b2Joint* joint) {
  if (joint) deadJoints_.push_back(joint);
}
void PhysicsWorld::bury(b2Fixture* fixture) {
  if (fixture) deadFixtures_.push_back(fixture);
}
void PhysicsWorld::bury(b2Body* body) {
  if (body) deadBodies_.push_back(body);
}

// Each round frees what is buried, then runs the queue as it stood. Those changes may bury or
// queue more, so the loop ends only when all four lists are empty after the freeing.
void PhysicsWorld::flush() {
  flushing_ = true;
  for (int round = 0;; ++round) {
    {
      // Joints and fixtures before the bodies that may still hold them.
      Busy b(*this);
      // The list is moved out before the loop because destroying objects can fire end contacts,
      // and a callback may bury more while this runs.
      for (b2Joint* j : std::exchange(deadJoints_, {})) world_->DestroyJoint(j);
      for (b2Fixture* f : std::exchange(deadFixtures_, {})) f->GetBody()->DestroyFixture(f);
      for (b2Body* body : std::exchange(deadBodies_, {})) world_->DestroyBody(body);
    }
    if (queue_.empty() && deadJoints_.empty() && deadFixtures_.empty() && deadBodies_.empty())
      break;
    if (round >= kMaxFlushRounds) {
      logWarning("PhysicsWorld: queued changes keep queuing more; the rest is dropped");
      queue_.clear();
      continue;  // still free what was buried
    }
    auto ops = std::exchange(queue_, {});
    for (auto& op : ops) {
      // With the guard held, a change that asks for another one queues it for the next round,
      // behind those already waiting here.
      Busy b(*this);
      op();
    }
  }
  flushing_ = false;
  // Released last, when the callbacks that were replaced while running have returned.
  kept_.clear();
}

void PhysicsWorld::syncNodes() {
  // Parents before children, so that a child's parent-space place is worked out from
  // where its parent has just been put.
  std::vector<std::pair<int, Body*>> moved;
  for (b2Body* bb = world_->GetBodyList(); bb; bb = bb->GetNext()) {
    Body* b = bodyOf(bb);
    if (!b || bb->GetType() == b2_staticBody) continue;
    // The mark lasts for one pass. A dynamic body takes putBack() in place of the write-back;
    // another moving type goes on to the comparison below.
    if (b->driven_) {
      b->driven_ = false;
      if (b->type_ == BodyType::Dynamic) {
        b->putBack();
        continue;
      }
    }
    const b2Vec2& p = bb->GetPosition();
    // The comparison is exact on purpose: a resting body keeps the very same floats, and its node
    // is left alone.
    if (p.x == b->syncedX_ && p.y == b->syncedY_ && bb->GetAngle() == b->syncedAngle_) continue;
    moved.emplace_back(b->depth(), b);
  }
  if (moved.size() > 1) {
    // Sorting is skipped when it could change nothing. Otherwise depths 2, 0, 1 are written back
    // as 0, 1, 2.
    bool sameDepth = std::all_of(moved.begin(), moved.end(),
                                 [&](const auto& m) { return m.first == moved.front().first; });
    if (!sameDepth)
      std::stable_sort(moved.begin(), moved.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  for (auto& [depth, b] : moved) b->writeBack();
}

size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(world_->GetBodyCount()); }
size_t PhysicsWorld::jointCount() const { return static_cast<size_t>(world_->GetJointCount()); }

void PhysicsWorld::forgetAll() {
  // Components let go of their Box2D objects without touching them: the world frees them.
  for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext())
    if (Joint* c = jointOf(j)) c->forget();
  for (b2Body* bb = world_->GetBodyList(); bb; bb = bb->GetNext()) {
    for (b2Fixture* f = bb->GetFixtureList(); f; f = f->GetNext())
      if (Fixture* c = fixtureOf(f)) c->forget();
    if (Body* c = bodyOf(bb)) c->forget();
  }
  queue_.clear();
  kept_.clear();
  // The buried objects belong to the world about to be freed, so destroying them later would touch
  // freed memory.
  deadJoints_.clear();
  deadFixtures_.clear();
  deadBodies_.clear();
}

void PhysicsWorld::reset() {
  // A busy world cannot be flushed; its queued changes are then dropped by forgetAll().
  if (!busy()) flush();
  forgetAll();
  busy_ = 0;
  flushing_ = false;
  gravity_ = {0, 1000};
  enabled_ = true;
  // Comes after the gravity default because makeWorld() reads gravity_.
  makeWorld();
}

}  // namespace quop
