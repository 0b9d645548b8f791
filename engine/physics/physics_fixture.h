// The fixture component: one collision shape on a body (box, circle or edge), its
// material, an integer collision id and tag, storage for game records and its contact
// callbacks.
//
// Sizes and offsets are in world units in the body's own frame. A fixture is made with
// its body as creation argument: `go.add<Fixture>(go.get<Body>())`. Without a body, or
// with a shape too small to exist (less than half a unit across) or not a number, it logs
// a line and stays inert (no shape in the world) until a valid shape is given. A fixture
// whose body is destroyed stays inert for good.
//
// Reshaping keeps the component, so the id, tag, callbacks and records stay. A new shape
// of the same kind is changed in place: contacts that still touch carry on. A shape of
// another kind recreates the Box2D fixture: its contacts end and begin again.
//
// Contact callbacks are called as (own fixture, other fixture, contact points,
// separation), each point with a world position and a unit normal pointing from the own
// fixture into the other, the separation negative while the shapes overlap (by that many
// units; touching shapes may report up to 2 units of skin). Begin and end run when Box2D
// reports them, for both fixtures; pre-solve runs before the contact is solved, after its
// begin, and an answer of true from either side disables the contact for that step.
// Sensors get begin and end only, with no contact points. End contacts outside the step
// (a body disabled or destroyed, a fixture removed) are reported too. Whatever a callback
// changes in the world is queued until the world is free again.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/value.h"

class b2Fixture;

namespace quop {

class PhysicsListener;
class Body;
class Fixture;

struct ContactPoint {
  Vec2 position;  // world units
  Vec2 normal;    // from the own fixture into the other
};
using ContactPoints = std::span<const ContactPoint>;
using ContactFunction =
    std::function<void(Fixture& own, Fixture& other, ContactPoints points, double separation)>;
using PreSolveFunction =
    std::function<bool(Fixture& own, Fixture& other, ContactPoints points, double separation)>;

// Stored in level files by number; None is a fixture that was never given a shape.
enum class ShapeType : int { None = -1, Box = 0, Edge = 1, Circle = 2 };

class Fixture : public Component {
 public:
  static constexpr int TYPE = GC_FIXTURE_TYPE;
  explicit Fixture(Body* body);
  ~Fixture() override;

  // The body this fixture was made on; null once that body is gone.
  Body* body() const { return body_.get(); }

  // --- Shape. The centre is the shape's offset from the body's origin.
  ShapeType shapeType() const { return shape_; }
  Vec2 centre() const { return centre_; }
  // A box of full width and height, turned by `angle` about its centre.
  void setBox(double width, double height, Vec2 centre = {}, double angle = 0);
  void setCircle(double radius, Vec2 centre = {});
  // An edge from centre + a to centre + b.
  void setEdge(Vec2 a, Vec2 b, Vec2 centre = {});
  // Moves the shape, keeping its kind and size.
  void setCentre(Vec2 c);
  double halfWidth() const { return shape_ == ShapeType::Box ? halfWidth_ : 0; }
  double halfHeight() const { return shape_ == ShapeType::Box ? halfHeight_ : 0; }
  double angle() const { return shape_ == ShapeType::Box ? angle_ : 0; }
  double radius() const { return shape_ == ShapeType::Circle ? radius_ : 0; }
  Vec2 edgeA() const { return shape_ == ShapeType::Edge ? edgeA_ : Vec2{}; }
  Vec2 edgeB() const { return shape_ == ShapeType::Edge ? edgeB_ : Vec2{}; }

  // --- Material. Density 1 (kg per square metre), friction 0.2, restitution 0 at start;
  // a negative or non-number value is logged and ignored.
  double density() const { return density_; }
  void setDensity(double d);
  double friction() const { return friction_; }
  void setFriction(double f);
  double restitution() const { return restitution_; }
  void setRestitution(double r);
  bool isSensor() const { return sensor_; }
  void setSensor(bool on);

  // --- What the game marks a fixture with; 0 at start.
  int collisionId() const { return collisionId_; }
  void setCollisionId(int id) { collisionId_ = id; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  // The fixture's own record for game data; made on first use, never null.
  const TablePtr& userData();

  // --- Contact callbacks; an empty function clears one. A callback may replace or clear
  // itself (or another) while it runs.
  void setBeginContact(ContactFunction f);
  void setEndContact(ContactFunction f);
  void setPreSolve(PreSolveFunction f);
  const ContactFunction& beginContact() const { return begin_ ? *begin_ : kNoContact; }
  const ContactFunction& endContact() const { return end_ ? *end_ : kNoContact; }
  const PreSolveFunction& preSolve() const { return preSolve_ ? *preSolve_ : kNoPreSolve; }

  // True while the shape exists in Box2D (or is queued to).
  bool inWorld() const { return fixture_ != nullptr || syncQueued_; }
  b2Fixture* box2d() const { return fixture_; }

  void onAttached() override;
  void onDetaching() override;

 private:
  friend class Body;
  friend class PhysicsWorld;
  friend class PhysicsListener;
  bool shapeValid() const;
  void changed(bool shapeChanged);
  void sync();
  void create();
  void updateInPlace();
  void destroy();
  static bool reportEnds(b2Fixture* f, const Handle<Fixture>& self);
  void forget();
  void bodyGone();
  void logInvalidShape() const;

  Handle<Body> body_;
  b2Fixture* fixture_ = nullptr;
  ShapeType shape_ = ShapeType::None;
  Vec2 centre_;
  double halfWidth_ = 0, halfHeight_ = 0, angle_ = 0, radius_ = 0;
  Vec2 edgeA_, edgeB_;
  double density_ = 1.0, friction_ = 0.2, restitution_ = 0;
  bool sensor_ = false;
  bool registered_ = false;
  bool syncQueued_ = false;
  bool shapeDirty_ = false;
  bool ending_ = false;
  int collisionId_ = 0;
  int tag_ = 0;
  TablePtr userData_;
  // Shared so that a callback replaced while it runs lives on until the world is free.
  std::shared_ptr<const ContactFunction> begin_;
  std::shared_ptr<const ContactFunction> end_;
  std::shared_ptr<const PreSolveFunction> preSolve_;
  static const ContactFunction kNoContact;
  static const PreSolveFunction kNoPreSolve;
};

// The first fixture component of the game object with that tag, or null.
Fixture* findFixtureByTag(const GameObject& go, int tag);

}  // namespace quop
