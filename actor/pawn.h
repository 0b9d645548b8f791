// The pawn: the body side of an actor. It integrates the actor's own velocity under its own
// gravity and moves the actor's node every fixed step, keeps the fixtures touching the body
// fixture, pushes the actor out of overlaps, tests for crushing, turns at flipper walls, dies
// on spikes, shows animations and hands every contact and step to the method for the
// current state. What it keeps lives in the component's record, so it is stored with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "actor/actor_part.h"
#include "engine/base/geometry.h"
#include "engine/physics/physics_fixture.h"

namespace quop {
class RenderContext;
}

namespace quop::actor {

// Downward acceleration of every pawn, in world units per second squared.
inline constexpr double PAWN_GRAVITY = 10 * 100.0;

class Pawn : public ActorPart {
 public:
  static constexpr int64_t CLASS_ID = 999;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // A pawn being loaded: recreate binds it.
  Pawn() = default;
  // Writes the construction values into the component's record and binds to it.
  explicit Pawn(UserComponent& comp);

  // --- Life and start.
  virtual void startPawn(UserComponent& comp);
  virtual void endPawn(UserComponent& comp) {}
  bool isAlive() const;
  bool isBumpedThisFrame() const;
  void setBumpedThisFrame();
  void setAlwaysUpward(bool upward);
  void setInvincible(bool invincible);
  bool isInvincible() const;
  // True in AIR, PASSIVEAIR, CLIMBUP, CLIMBDOWN and HANG.
  bool isFloating() const;
  void pause(bool isPause);
  bool isPaused() const;
  // Sets `smashEnabled`: while false the crushing test does not kill.
  void enableSmash(bool enabled);

  // --- Motion.
  virtual void updatePawn(UserComponent& comp, double dt);
  virtual void updateVelocity(UserComponent& comp, double dt);
  // The velocity the body carries into the physics step after the pawn moved by `moved`:
  // (0, 0) by default, so that the world only resolves overlaps and never moves the body a
  // step ahead of its node (which would find the ground or a wall a step early).
  virtual Vec2 bodyVelocity(Vec2 moved) const { return {0, 0}; }
  void setVelocity(double x, double y);
  // The `velocity` record itself: writing into it changes the pawn's velocity.
  TablePtr getVelocity() const;
  Vec2 velocity() const;
  void setVelocityManualIntegration(bool manual);
  // Stands still without gravity: velocity (0, 0), integrated by hand.
  void standStill();
  bool isVelocityManual() const;
  void setAcceleration(double x, double y);
  TablePtr getAcceleration() const;
  // Extra velocity for the next step only; impulses of one step add up.
  void addVelocityImpulse(Vec2 impulse);
  Vec2 velocityImpulse() const;
  TablePtr getLastVelocityImpulse() const;
  // The impulse the last step applied; (0, 0) before any.
  Vec2 lastVelocityImpulse() const;
  // The velocity plus the last step's impulse, where a fall or a leap starts from; each
  // component that `given` (a table of x and y, as a launch hands over) holds replaces it.
  Vec2 launchVelocity(const Value& given) const;
  Vec2 getPosition() const;
  void setPosition(double x, double y);
  int getWalkingDirection() const;
  // Puts the actor's x on the world x of the object's origin plus `offset`, its y kept (a
  // ladder's line, a hold switch, a boot).
  void alignWith(GameObject& object, double offset = 0);
  // Puts the actor where the object's origin is in the world (a lever it throws); nothing
  // for no object or one without a transform.
  void followObject(const GameObject* object);
  void setWalkingDirection(UserComponent& comp, int direction);
  void flipWalkingDirection();

  // --- Contacts. Arguments: own fixture, other fixture, contact points (normals from own
  // into other), separation (negative while overlapping).
  virtual void beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  virtual void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // True disables the contact for this step.
  virtual bool presolve(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // True when the contact must not collide.
  bool filterContactObject(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // The crushing test: a recorded push opposing one of these points, both deeper than 10.
  bool determineSmash(ContactPoints points, double separation) const;
  // Walking straight into a dynamic body that the filter lets through: some point's normal
  // within about 25 degrees of the facing.
  bool isPush(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // The fixtures touching the body fixture, in the order their contacts began.
  TablePtr getContactingFixtures() const;

  // --- Deaths and carried things.
  virtual void dieSmash();
  virtual void dieSpike();
  virtual void dieAttack();
  // Moves every child node of the actor's node into the current scene at its world position.
  void dropProperty();
  void _setDead();
  virtual void takeStar(UserComponent& starComponent) {}

  // --- Animation.
  // Loads the description into the bitmap source and remembers the id in `animState`.
  void changeAnimation(int animState, std::string_view filename);
  // `animState`; 0 before any change.
  int getCurrentAnimation() const;
  virtual void animationEnd(UserComponent& comp);
  // The action layer of an earlier actor model: no action of it is defined, so no change of
  // action ever completes and this changes nothing.
  virtual void changeActionToFitCircumstance(UserComponent& comp) {}

  // Draws the contact debug view while `debugDraw` is on.
  virtual void renderPawn(UserComponent& comp, RenderContext& ctx);

  // Nothing of its own is stored: the component and its machine are re-bound by recreate.

 protected:
  void runFacingStep();

 private:
  void recordContact(Fixture& other, ContactPoints points, double separation);
  void forgetContact(Fixture& other);
  void fixPosition(ContactPoints points, double separation);
  void turnAtFlipper(Fixture& other, ContactPoints points);
  void collectDebugPoints(ContactPoints points);
  // `moved`: the velocity the step moved the pawn by; nothing when it stood.
  void holdBodyOnNode(std::optional<Vec2> moved);

  // The fix-up a begin contact made in this physics step: the pre-solve that Box2D runs
  // right after it reads the same overlap, which must not push the pawn out twice.
  Handle<Fixture> fixedAtBegin_;
  uint64_t fixedAtBeginStep_ = 0;
};

// --- Finding an actor's parts from any game object.
// The actor component (the first user component in the actor range); null when none.
UserComponent* actorComponent(const GameObject& go);
// Its type id, 0 when the object is no actor.
int pawnGetType(const GameObject& go);
std::shared_ptr<Pawn> getPawn(const GameObject& go);
std::shared_ptr<Pawn> pawnOf(const UserComponent& comp);
TablePtr pawnGetContactingFixtures(const GameObject& go);
// Where the node's position lies in the world, through its parent's transform (the node's
// own anchor, rotation and scale play no part).
Vec2 worldPositionOf(const Node& node);
// Moves the node under the current scene where it is in the world (its rotation and scale
// are its own); false, with a log line, when there is no current scene.
bool moveIntoCurrentScene(Node& node);
// Hands the end of an animation to the pawn of the component; registered as
// "pawnAnimationEnd", the handler every actor registers for the animation-end message.
void pawnAnimationEnd(UserComponent& comp);

}  // namespace quop::actor
