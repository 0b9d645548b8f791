// The hero's pawn: his start, the goal, taking stars, his three deaths with their animations,
// the report of a finished death to the level, and the pawn side of every state (the row
// hooks of his state table and the per-state methods).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "actor/pawn.h"

namespace quop::actor::player {

class PlayerPawn : public Pawn {
 public:
  static constexpr int64_t CLASS_ID = 995;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  PlayerPawn() = default;
  explicit PlayerPawn(UserComponent& comp);

  void startPawn(UserComponent& comp) override;
  void takeStar(UserComponent& starComponent) override;
  void animationEnd(UserComponent& comp) override;
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) override;
  void dieSmash() override;
  void dieSpike() override;
  void dieAttack() override;
  // His walking speed while he pushes a body in WALK, else nothing.
  Vec2 bodyVelocity(Vec2 moved) const override;

  // Shows the animation of that id from the costume worn.
  void showAnimation(int animState);
  // The take-off velocity of a jump: the current horizontal speed and the jump speed, each
  // with the last step's impulse, faster from under a rolling stone.
  Vec2 jumpVelocity() const;
  // The finish at a goal: placed beside it, sound, every timed action suppressed, the star
  // throw after 0.3 s, paused.
  void finishAt(UserComponent& goal);

  // --- Per-state methods.
  void updatePawn_air(UserComponent& comp, double dt);
  void updatePawn_passiveair(UserComponent& comp, double dt);
  void animationEnd_air(UserComponent& comp);
  void updatePawn_walk(UserComponent& comp, double dt);
  void beginContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void presolve_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void endContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void animationEnd_walk(UserComponent& comp);
  void animationEnd_hang(UserComponent& comp);
  bool filterContactObject_climbup(Fixture&, Fixture&, ContactPoints, double, GameObject*);
  bool filterContactObject_climbdown(Fixture&, Fixture&, ContactPoints, double, GameObject*);
  void animationEnd_holdswitch(UserComponent& comp);
  void updatePawn_switch(UserComponent& comp, double dt);
  void animationEnd_switch(UserComponent& comp);
  void animationEnd_gotkey(UserComponent& comp);
  void animationEnd_gotchest(UserComponent& comp);

  // Registers the per-state methods once.
  static void registerStateMethods();

 private:
  void fallingTimerStep(double dt);
  void enterDeath(int animation);
  void throwStars();

  // An ending contact comes without points: its last normals stand in for them.
  std::vector<ContactPoint> endedPoints_;
};

std::shared_ptr<PlayerPawn> playerPawnOf(const GameObject& go);

// The pawn's row hooks, defined in the hero's package.
void definePawnHooks();

}  // namespace quop::actor::player
