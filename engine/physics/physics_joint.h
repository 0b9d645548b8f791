// The joint component: joins two bodies, usually of other game objects, held weakly.
//
// The component exists before its physics joint: the bodies and anchors are set, then
// create() makes (or replaces) the physics joint. Only revolute and distance joints can
// be made. Each anchor is in world units in its own body's frame, from the body's
// origin. When either body is destroyed the physics joint goes with it: the component
// stays, no longer initialised, and the dead body reads as null.
#pragma once

#include <string_view>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/value.h"

class b2Joint;

namespace quop {

class PhysicsListener;
class Body;

// The joint kinds, numbered as level files and the editor count them: Box2D's classic
// order, revolute first and friction last. 2.4.1's own enum uses the same numbers, with
// its wheel joint where this list has the line joint (the wheel joint replaced it).
enum class JointKind : int {
  None = 0,
  Revolute = 1,
  Prismatic = 2,
  Distance = 3,
  Pulley = 4,
  Mouse = 5,
  Gear = 6,
  Line = 7,
  Weld = 8,
  Friction = 9,
};
inline constexpr JointKind FIRST_JOINT_KIND = JointKind::Revolute;
inline constexpr JointKind LAST_JOINT_KIND = JointKind::Friction;

// Box2D 2.4.1's joint type number for a kind (e_unknownJoint for None and unknown numbers).
int box2dJointType(JointKind kind);

class Joint : public Component {
 public:
  static constexpr int TYPE = GC_JOINT_TYPE;
  Joint();
  ~Joint() override;

  Body* bodyA() const { return bodyA_.get(); }
  Body* bodyB() const { return bodyB_.get(); }
  // Sets a body without touching the physics joint (create() uses it).
  void setBodyA(Body* b) { bodyA_ = b; }
  void setBodyB(Body* b) { bodyB_ = b; }

  Vec2 anchorA() const { return anchorA_; }
  Vec2 anchorB() const { return anchorB_; }
  // Sets an anchor; an initialised joint is made again with it.
  void setAnchorA(Vec2 a);
  void setAnchorB(Vec2 b);

  // Makes a joint of `kind` between the current bodies at these anchors, in place of the
  // one held. A kind that cannot be made changes nothing and answers false; so does a
  // missing body or the same body twice, with a log line.
  bool create(JointKind kind, Vec2 anchorA, Vec2 anchorB);
  // Removes the physics joint; the component keeps its bodies and anchors.
  void destroyJoint();

  // The kind of the physics joint held, None when there is none.
  JointKind kind() const { return kind_; }
  bool initialised() const { return kind_ != JointKind::None; }
  b2Joint* box2d() const { return joint_; }

  // A record of the joint's own for the level editor's fields (the kind and anchors being
  // edited); never stored with the level. Made on first use, never null.
  const TablePtr& editorData();
  // A field of that record by name; nothing when it has no such field.
  Value field(std::string_view name) const override;

  void onDetaching() override;

 private:
  friend class Body;
  friend class PhysicsWorld;
  friend class PhysicsListener;
  void requestSync();
  void sync();
  void destroyBox2d();
  void bodyLeft();
  void forget();

  Handle<Body> bodyA_, bodyB_;
  Vec2 anchorA_, anchorB_;
  JointKind kind_ = JointKind::None;
  b2Joint* joint_ = nullptr;
  bool syncQueued_ = false;
  TablePtr editorData_;
};

}  // namespace quop
