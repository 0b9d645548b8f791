/*
 * Keeps one Box2D fixture in line with the shape, material and sensor settings of its component.
 * Setters store a value and call changed(), which asks for a sync() once the world is free; sync()
 * then destroys, creates or updates the Box2D fixture, whichever the current state calls for. The
 * fixture exists there only while the component is registered with its body, that body is in Box2D
 * and the shape is valid. Removal reports the end of touching contacts before it cuts the link to
 * the component, so callbacks still see both sides.
 */
#include "engine/physics/physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace quop {
namespace {
// Smaller shapes upset Box2D's mass computation.
constexpr double kMinExtent = 0.5;  // world units across

b2Shape::Type box2dShapeType(ShapeType t) {
  switch (t) {
    case ShapeType::Edge:
      return b2Shape::e_edge;
    case ShapeType::Circle:
      return b2Shape::e_circle;
    // Box is a polygon to Box2D. None would land here too, but sync() turns it away first through
    // shapeValid().
    default:
      return b2Shape::e_polygon;
  }
}

// Stores a density, friction or restitution; false (with a log line) for a bad value.
bool setMaterial(const char* what, double v, double& field, const Component& c) {
  if (!std::isfinite(v) || v < 0) {
    logWarning("Fixture: ", what, " ", v, " of ", describeOwner(c),
               " is negative or not a number; ignored");
    return false;
  }
  field = v;
  return true;
}
}  // namespace

const ContactFunction Fixture::kNoContact;
const PreSolveFunction Fixture::kNoPreSolve;

// The body is only remembered here; it learns of the fixture in onAttached().
Fixture::Fixture(Body* body) : Component(TYPE), body_(body) {}

namespace {
template <class Fn>
void replaceCallback(std::shared_ptr<const Fn>& slot, Fn f) {
  // An empty function is stored as null, so a slot that is set can be called.
  auto old = std::exchange(slot, f ? std::make_shared<const Fn>(std::move(f)) : nullptr);
  // Callbacks only run while the world is busy; the one replaced may be running now.
  if (!old) return;
  // Keeps the old function alive past this call; freeing it now could destroy a closure whose code
  // is still running.
  if (PhysicsWorld* w = liveWorld(); w && w->busy()) w->keepUntilFree(std::move(old));
}
}  // namespace

void Fixture::setBeginContact(ContactFunction f) { replaceCallback(begin_, std::move(f)); }
void Fixture::setEndContact(ContactFunction f) { replaceCallback(end_, std::move(f)); }
void Fixture::setPreSolve(PreSolveFunction f) { replaceCallback(preSolve_, std::move(f)); }

Fixture::~Fixture() {
  if (registered_) {
    if (Body* b = body_.get()) std::erase(b->fixtures_, this);
    registered_ = false;
  }
  // When a callback run by destroy() frees the fixture, ending_ is already true, so this second
  // call skips the reports and goes straight to burying.
  destroy();
}

const TablePtr& Fixture::userData() {
  if (!userData_) userData_ = Table::make();
  return userData_;
}

void Fixture::onAttached() {
  Body* b = body_.get();
  if (!b) {
    logWarning("Fixture: ", describeOwner(*this), " has no body; the fixture stays inert");
    return;
  }
  if (!registered_) {
    b->fixtures_.push_back(this);
    registered_ = true;
  }
  changed(true);
}

void Fixture::onDetaching() {
  if (registered_) {
    if (Body* b = body_.get()) std::erase(b->fixtures_, this);
    registered_ = false;
  }
  destroy();
}

// The body has already emptied its list, so nothing is erased here. Clearing registered_ before
// destroy() matters: a callback that reshapes this fixture then reaches changed() without causing
// a sync.
void Fixture::bodyGone() {
  registered_ = false;
  body_.reset();
  destroy();
}

// Called when Box2D itself destroys the fixture, so the pointer is dropped without burying
// anything.
void Fixture::forget() {
  fixture_ = nullptr;
  syncQueued_ = false;
}

// --- Shape and material.

void Fixture::setBox(double width, double height, Vec2 centre, double angle) {
  shape_ = ShapeType::Box;
  halfWidth_ = width / 2;
  halfHeight_ = height / 2;
  centre_ = centre;
  angle_ = angle;
  changed(true);
}

void Fixture::setCircle(double radius, Vec2 centre) {
  shape_ = ShapeType::Circle;
  radius_ = radius;
  centre_ = centre;
  changed(true);
}

void Fixture::setEdge(Vec2 a, Vec2 b, Vec2 centre) {
  shape_ = ShapeType::Edge;
  edgeA_ = a;
  edgeB_ = b;
  centre_ = centre;
  changed(true);
}

void Fixture::setCentre(Vec2 c) {
  centre_ = c;
  changed(true);
}

void Fixture::setDensity(double d) {
  if (setMaterial("density", d, density_, *this)) changed(false);
}
void Fixture::setFriction(double f) {
  if (setMaterial("friction", f, friction_, *this)) changed(false);
}
void Fixture::setRestitution(double r) {
  if (setMaterial("restitution", r, restitution_, *this)) changed(false);
}

void Fixture::setSensor(bool on) {
  sensor_ = on;
  changed(false);
}

bool Fixture::shapeValid() const {
  if (!finiteF(centre_)) return false;
  switch (shape_) {
    case ShapeType::Box:
      // Negative sizes fail the same comparison as small ones. A box 0.4 wide is refused, while a
      // circle of radius 0.25 just passes, being 0.5 across.
      return finiteF(halfWidth_) && finiteF(halfHeight_) && finiteF(angle_) &&
             halfWidth_ * 2 >= kMinExtent && halfHeight_ * 2 >= kMinExtent;
    case ShapeType::Circle:
      return finiteF(radius_) && radius_ * 2 >= kMinExtent;
    case ShapeType::Edge:
      return finiteF(edgeA_) && finiteF(edgeB_) && (edgeB_ - edgeA_).length() >= kMinExtent;
    case ShapeType::None:
      break;
  }
  return false;
}

void Fixture::logInvalidShape() const {
  const char* kind = shape_ == ShapeType::Box      ? "box"
                     : shape_ == ShapeType::Circle ? "circle"
                                                   : "edge";
  logWarning("Fixture: the ", kind, " of ", describeOwner(*this),
             " is too small or not a number; the fixture stays inert");
}

// --- Bringing Box2D in line with the component.

void Fixture::changed(bool shapeChanged) {
  if (shapeChanged) {
    shapeDirty_ = true;
    // None is passed over quietly because it means that no shape was set yet, not that a bad one
    // was.
    if (shape_ != ShapeType::None && !shapeValid()) logInvalidShape();
  }
  // An unregistered fixture only stores the change; onAttached() calls changed(true) later and
  // brings it all across.
  if (registered_) syncWhenFree(*this, &Fixture::syncQueued_, &Fixture::sync);
}

void Fixture::sync() {
  Body* b = body_.get();
  b2Body* bb = b ? b->body_ : nullptr;
  if (!registered_ || !bb || !shapeValid()) {
    destroy();
    return;
  }
  // Box2D can neither move a fixture to another body nor change the kind of its shape, so either
  // difference means building a new one.
  if (fixture_ && (fixture_->GetBody() != bb || fixture_->GetType() != box2dShapeType(shape_)))
    destroy();
  if (fixture_) {
    updateInPlace();
  } else {
    create();
  }
  // Cleared only once Box2D has the shape; the early return above leaves it set for the next sync.
  shapeDirty_ = false;
}

namespace {
// Writes the component's shape into a Box2D shape of the matching kind.
void fillPolygon(b2PolygonShape& s, double hw, double hh, Vec2 c, double angle) {
  s.SetAsBox(static_cast<float>(hw / physicsToPixelScale),
             static_cast<float>(hh / physicsToPixelScale), toPhysics(c), static_cast<float>(angle));
}
void fillCircle(b2CircleShape& s, double r, Vec2 c) {
  s.m_radius = static_cast<float>(r / physicsToPixelScale);
  s.m_p = toPhysics(c);
}
void fillEdge(b2EdgeShape& s, Vec2 a, Vec2 b, Vec2 c) {
  // The ends are offsets from the centre: centre (10, 0) with ends (-5, 0) and (5, 0) gives an
  // edge from (5, 0) to (15, 0), before conversion to metres.
  s.SetTwoSided(toPhysics(c + a), toPhysics(c + b));
}
}  // namespace

// Relies on sync() having checked that the body exists and the shape is valid. The local shapes
// may go out of scope afterwards because CreateFixture copies the one it is given.
void Fixture::create() {
  b2Body* bb = body_->body_;
  b2PolygonShape polygon;
  b2CircleShape circle;
  b2EdgeShape edge;
  b2FixtureDef def;
  switch (shape_) {
    case ShapeType::Circle:
      fillCircle(circle, radius_, centre_);
      def.shape = &circle;
      break;
    case ShapeType::Edge:
      fillEdge(edge, edgeA_, edgeB_, centre_);
      def.shape = &edge;
      break;
    default:
      fillPolygon(polygon, halfWidth_, halfHeight_, centre_, angle_);
      def.shape = &polygon;
      break;
  }
  def.density = static_cast<float>(density_);
  def.friction = static_cast<float>(friction_);
  def.restitution = static_cast<float>(restitution_);
  def.isSensor = sensor_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = bb->CreateFixture(&def);
}

void Fixture::updateInPlace() {
  b2Body* bb = fixture_->GetBody();
  b2Shape* s = fixture_->GetShape();
  if (shapeDirty_) {
    switch (shape_) {
      case ShapeType::Circle:
        fillCircle(*static_cast<b2CircleShape*>(s), radius_, centre_);
        break;
      case ShapeType::Edge:
        fillEdge(*static_cast<b2EdgeShape*>(s), edgeA_, edgeB_, centre_);
        break;
      default:
        fillPolygon(*static_cast<b2PolygonShape*>(s), halfWidth_, halfHeight_, centre_, angle_);
        break;
    }
  }
  if (fixture_->IsSensor() != sensor_) fixture_->SetSensor(sensor_);
  bool massChanged = shapeDirty_;
  // Compared as floats, since a double such as 0.1 never equals its float form and would force a
  // mass update on every sync.
  if (fixture_->GetDensity() != static_cast<float>(density_)) {
    fixture_->SetDensity(static_cast<float>(density_));
    massChanged = true;
  }
  bool materialChanged = fixture_->GetFriction() != static_cast<float>(friction_) ||
                         fixture_->GetRestitution() != static_cast<float>(restitution_);
  if (materialChanged) {
    fixture_->SetFriction(static_cast<float>(friction_));
    fixture_->SetRestitution(static_cast<float>(restitution_));
    // Live contacts mixed the old values when they were made.
    for (b2ContactEdge* e = bb->GetContactList(); e; e = e->next) {
      b2Contact* c = e->contact;
      if (c->GetFixtureA() == fixture_ || c->GetFixtureB() == fixture_) {
        c->ResetFriction();
        c->ResetRestitution();
      }
    }
  }
  // Box2D does not recompute the body's mass after a change of density or shape until it is told
  // to.
  if (massChanged) bb->ResetMassData();
  // Setting the body where it is refreshes the broad-phase boxes of the new shape.
  if (shapeDirty_) bb->SetTransform(bb->GetPosition(), bb->GetAngle());
}

void Fixture::destroy() {
  if (!fixture_) return;
  PhysicsWorld* w = liveWorld();
  if (!w) {
    fixture_ = nullptr;
    return;
  }
  PhysicsWorld::Busy guard(*w);
  b2Fixture* f = fixture_;
  if (!ending_) {
    // The contacts end here, while both fixtures are still whole; Box2D's own reports of
    // them later find no component and are dropped. A callback may free this very
    // fixture (its destructor then finishes the job) or reshape it.
    ending_ = true;
    Handle<Fixture> self(this);
    // False means that a callback freed this component, so no member may be touched after it.
    if (!reportEnds(f, self)) return;
    ending_ = false;
  }
  // A callback may have led to this fixture being removed already, in which case there is nothing
  // left to bury.
  if (fixture_ != f) return;
  f->GetUserData().pointer = 0;
  w->bury(f);
  fixture_ = nullptr;
}

// Collects the contacts before reporting any, so that callbacks cannot disturb the walk through
// the list. Pairs that are merely close, without touching, are left out because no begin was
// reported for them. Returns false as soon as the fixture behind self is gone.
bool Fixture::reportEnds(b2Fixture* f, const Handle<Fixture>& self) {
  std::vector<b2Contact*> touching;
  for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if ((c->GetFixtureA() == f || c->GetFixtureB() == f) && c->IsTouching()) touching.push_back(c);
  }
  for (b2Contact* c : touching) {
    PhysicsListener::reportEnd(c);
    if (!self) return false;
  }
  return true;
}

// Returns the first match in component order when several fixtures share a tag, and null when none
// has it.
Fixture* findFixtureByTag(const GameObject& go, int tag) {
  for (const auto& c : go.components())
    if (c->type() == Fixture::TYPE && static_cast<Fixture*>(c.get())->tag() == tag)
      return static_cast<Fixture*>(c.get());
  return nullptr;
}

}  // namespace quop
