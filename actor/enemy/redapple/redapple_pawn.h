// The red apple's body: its deaths with their sounds and animations, the star it takes with
// a sound, and the pawn side of each state: walking off edges, pushing, following a lever,
// passing through everything while it climbs, and the row hooks of its state table.
#pragma once

#include <cstdint>
#include <memory>

#include "actor/enemy/enemy_pawn.h"
#include "engine/scene/field.h"

namespace quop::actor::enemy::redapple {

class RedApplePawn : public EnemyPawn {
 public:
  static constexpr int64_t CLASS_ID = 987;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  RedApplePawn() = default;
  explicit RedApplePawn(UserComponent& comp) : EnemyPawn(comp) {}

  void startPawn(UserComponent& comp) override;
  // Crushed or spiked while alive: the carried stars dropped, the death sound, and DEAD
  // with the popping death while floating (climbing included), else the flat or spiked one.
  void dieSmash() override;
  void dieSpike() override;
  void takeStar(UserComponent& starComponent) override;

  // Loads the animation of that id from the red apple's table.
  void showAnimation(int animState);
  // A designer number of the record (a speed), or `fallback`.
  double knob(const Field<double>& field, double fallback) const;

  // --- Per-state methods.
  void animationEnd_walk(UserComponent& comp);
  void updatePawn_walk(UserComponent& comp, double dt);
  void beginContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void presolve_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void endContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void animationEnd_attack(UserComponent& comp);
  void updatePawn_switch(UserComponent& comp, double dt);
  void animationEnd_switch(UserComponent& comp);
  bool filterContactObject_climbup(Fixture&, Fixture&, ContactPoints, double, GameObject*);
  bool filterContactObject_climbdown(Fixture&, Fixture&, ContactPoints, double, GameObject*);
  void animationEnd_holdswitch(UserComponent& comp);

  static void registerStateMethods();

 private:
  void die(int standingAnimation);
};

std::shared_ptr<RedApplePawn> redApplePawnOf(const GameObject& go);

// The pawn's row hooks, defined in the red apple's package.
void definePawnHooks();

}  // namespace quop::actor::enemy::redapple
