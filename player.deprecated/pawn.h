// The earlier pawn: the body side of the script-only actors. It keeps the actor's numbered
// action state (core/actor_states.h, namespace legacy), integrates a velocity and a gravity
// of its own once per fixed step and moves the actor's node itself, takes the actor's
// contacts and pushes it out of what it overlaps, dies in four ways dropping what it carries,
// and loads the animation of each action state from its animation set.
//
// Its state lives in the actor component's record (record_fields.h); the pawn object holds
// only the component. Contact callbacks run inside the physics step: whatever they would do
// to the world (moving the actor, dropping carried things) waits until the step is over.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/physics/physics_fixture.h"
#include "player.deprecated/part.h"
#include "player.deprecated/record_fields.h"

namespace quop {
class RenderContext;
}

namespace quop::legacy_actor {

// --- Motion constants, in pixels and seconds (y grows downwards).
inline constexpr double PAWN_WALK_SPEED = 50;
inline constexpr double PAWN_RUN_SPEED = 80;
inline constexpr double PAWN_CLIMB_SPEED = 100;
inline constexpr double PAWN_JUMP_SPEED = 450;
// The largest upward speed kept on entering a falling state.
inline constexpr double PAWN_JUMP_SPEED_REMAINDER = 10;
inline constexpr double PAWN_HOLDWALK_SPEED = 30;
inline constexpr double PAWN_GRAVITY = 10 * 100.0;
// Gravity pulls this many times harder while the pawn moves down.
inline constexpr double PAWN_GRAVITY_MULTIPLIER = 2;
// Without support while moving down for longer than this, the pawn falls.
inline constexpr double PAWN_FALL_DELAY = 0.5;
// The kick-off before a second jump lasts longer than this.
inline constexpr double PAWN_TRAMPLE_TIME = 0.03;

class Pawn : public Part {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // Writes the construction fields into the component's record; `animationSet` holds the
  // description file of state n at index n - 1 (WALKING first), an empty name where the
  // actor has none.
  Pawn(UserComponent& comp, const std::vector<std::string>& animationSet);

  virtual void startPawn(UserComponent& comp);
  virtual void endPawn(UserComponent& comp) {}

  // --- Action states.
  // The guarded change: nothing for a dead pawn, for the state it is in, or for a change
  // the rules refuse; otherwise the entry effects, the animation, then the new state.
  virtual void changeAction(GameObject& go, ActionState state);
  // The change without the rules and the same-state test; a dead pawn still never changes.
  virtual void forceChangeAction(GameObject& go, ActionState state);
  virtual bool isActionTransitionAllowed(UserComponent& comp, ActionState state);
  // The entry effects; `actionState` still holds the old state.
  virtual void actionTransition(UserComponent& comp, ActionState state);
  // No contact: FALLING; else the ground action.
  virtual void changeActionToFitCircumstance(UserComponent& comp);
  virtual void forceChangeActionToFitCircumstance(UserComponent& comp);
  virtual void animationEnd(UserComponent& comp);

  // --- Motion.
  virtual void updatePawn(UserComponent& comp);
  // Gravity for one step.
  virtual void updateVelocity(UserComponent& comp);
  void setVelocity(double x, double y);
  // The record's `velocity` itself: writing into it changes the pawn's velocity.
  TablePtr getVelocity() const;
  // Replaces the extra velocity of the next steps (it does not add to it).
  void addVelocityImpulse(Vec2 impulse);
  void pause(bool isPause);
  bool isPaused() const;
  virtual void setWalkingDirection(UserComponent& comp, int direction);
  virtual void flipWalkingDirection(UserComponent& comp);

  // --- Contacts: own fixture, other fixture, contact points (normals from the own fixture
  // into the other), separation (negative while overlapping).
  virtual void beginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  virtual void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // True disables the contact.
  virtual bool presolve(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // True: the pawn does not collide with the other fixture.
  virtual bool filterContactObject(Fixture& self, Fixture& other, ContactPoints points,
                                   double separation);

  // Draws the recorded contact points and normals while `debugDraw` is on, then forgets them.
  virtual void renderPawn(UserComponent& comp, RenderContext& ctx);

  // Loads entry `state` of the animation set into the bitmap source, the state unchanged.
  void loadAnimation(ActionState state);
  // The changes of action that the pawn asks for itself, on its own object.
  void act(ActionState state);

 protected:
  // The record's pawn: the object whose overrides apply (this one unless replaced).
  std::shared_ptr<Pawn> self() const;
  // Puts the actor's node at the world point, after the physics step when it is under way;
  // it takes the place of every push out of an overlap asked for in that step.
  void placeAtWorld(Vec2 world);

 private:
  void enterAction(UserComponent& comp, ActionState state);
  void applyDirection(UserComponent& comp);
  void supportStep(Table& r, ActionState state);
  void idleStep(Table& r);
  void holdBodyOnNode(bool moved);
  void fixPosition(Fixture& other, ContactPoints points, double separation);
  void collectDebugPoints(ContactPoints points);
  // Queues the motion asked for inside the physics step, once per step.
  void queueMotion();
  void applyMotion();

  // Pushes out of overlaps asked for inside the physics step, one per touching fixture: Box2D
  // reports the begin contact and the pre-solve of one overlap together, and they must not
  // push the actor out twice.
  std::vector<std::pair<Handle<Fixture>, Vec2>> pendingPushes_;
  // A placement asked for inside the step; the pushes of that step were measured before it.
  std::optional<Vec2> pendingPlacement_;
  bool motionQueued_ = false;
};

// --- Finding an actor's parts.
// The actor component: the object's first user component in the actor range; null if none.
UserComponent* actorComponent(const GameObject& go);
// Its type id; 0 for an object that is no actor.
int pawnGetType(const GameObject& go);
// The earlier pawn of the object's actor component; null when it has none.
std::shared_ptr<Pawn> getPawn(const GameObject& go);
std::shared_ptr<Pawn> pawnOf(const UserComponent& comp);
bool pawnIsValid(const GameObject& go);

// --- The actor's state, read from its record (INVALID, false or empty for an object
// without an actor component).
ActionState pawnGetCurrentAction(const GameObject& go);
bool pawnIsAlive(const GameObject& go);
TablePtr pawnGetContactingFixtures(const GameObject& go);
int pawnGetWalkingDirection(const UserComponent& comp);

// --- Deaths. Each drops what the actor carries, whether it was alive or not.
void pawnDieSmash(GameObject& go);
void pawnDieSpike(GameObject& go);
// Struck by an attacker on the victim's right (at larger x).
void pawnDieAttackFront(GameObject& go);
// Struck by an attacker on the victim's left (at smaller x).
void pawnDieAttackBack(GameObject& go);
// Every direct child node of the actor's node goes into the current scene where it is in the
// world, its body (if any) switched on; after the physics step when it is under way.
void dropCarriedThings(Node& actor);

// The handler of the animation-end message, bound under "pawnAnimationEnd".
void pawnAnimationEnd(UserComponent& comp);

// "actionState is <n>", "Change animation: <file>" and the other lines of the on-device
// debug console; the desktop has none, they go to the log.
void debugLine(std::string_view line);

}  // namespace quop::legacy_actor
