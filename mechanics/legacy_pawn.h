// The pawn interface of the earlier generation of level objects (rope, box, explosive): they
// find the actor they touch with getPawn and pawnGetType and drive it with the numbered
// actions of core/actor_states.h (namespace legacy). Here that interface is an adapter over
// the live actors, so those objects act on this game's hero and enemies.
#pragma once

#include <optional>
#include <string_view>

#include "actor/actor_interface.h"
#include "core/actor_states.h"
#include "engine/base/geometry.h"
#include "engine/scene/value.h"

namespace quop {
class GameObject;
}

namespace quop::legacy {

// The type id of the object's actor component (its first user component in the actor
// range); 0 for an object that is no actor, and for nothing.
int pawnGetType(const GameObject* go);

// A live pawn seen through the legacy operations.
class PawnAdapter {
 public:
  explicit PawnAdapter(PawnHandle pawn) : pawn_(std::move(pawn)) {}

  bool isPaused() const;
  // A paused pawn neither moves by itself nor is set upright, so that whatever holds it may
  // turn it; unpaused it stands upright again.
  void pause(bool paused);
  // The pawn's own velocity record itself: writing into it changes the velocity.
  TablePtr getVelocity() const;
  Vec2 velocity() const;
  void setVelocity(double x, double y);
  // JUMP and BOUNCEAWAY launch the actor with its present velocity (the caller sets it, before
  // or after); DANGLING shows the hero hanging, his state unchanged. The other actions have
  // no live counterpart: nothing calls them on a live actor, and they change nothing. A dead
  // pawn changes nothing.
  void changeAction(ActionState action);
  // The crushed death.
  void dieSmash();

  const PawnHandle& live() const { return pawn_; }

 private:
  PawnHandle pawn_;
};

// The pawn of an actor object; nothing for any other object.
std::optional<PawnAdapter> getPawn(const GameObject* go);

// The on-device debug console: the desktop has none, so its lines go to the log, at the
// debug level (some come every physics step of a contact).
void debugConsole(std::string_view line);

}  // namespace quop::legacy
