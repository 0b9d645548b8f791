// The earlier enemies: EnemyController patrols by casting rays (a gap ahead, the hero in
// sight, an obstacle ahead), chases the hero while it sees him and kills him on contact
// unless he hides in a bush; EnemyPawn passes through the hero and bumpers. The pineapple
// stands where it lands and attacks every 4 s, throwing a banana.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "player.deprecated/controller.h"
#include "player.deprecated/pawn.h"

namespace quop::legacy_actor {

// How far below the actor the gap ray ends, and how far above its centre its eyes are.
inline constexpr double GAP_RAY_DEPTH = 90;
inline constexpr double EYE_HEIGHT = 20;

class EnemyController : public Controller {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // Sets the enemy fields (avoidTrap, patrolSight ...) in the record.
  explicit EnemyController(UserComponent& comp);

  void startController(UserComponent& comp) override;
  // The base's dispatch, then the attack on the hero's body.
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  // The gap, sight and obstacle tests, once the pawn has started and while it is alive.
  void updateController(UserComponent& comp) override;

 private:
  // Every fixture on the segment from the actor's centre offset by `from` to `to`, x
  // turned to the walking direction, nearest first.
  std::vector<RayHit> castAhead(Vec2 from, Vec2 to) const;
  void gapTest(UserComponent& comp);
  bool sightTest(UserComponent& comp);
  void obstacleTest(UserComponent& comp);
};

class EnemyPawn : public Pawn {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using Pawn::Pawn;

  // Nothing at all for the hero and for bumpers, else the base's.
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) override;
  // True for the hero and for bumpers, else the base's answer.
  bool presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) override;
};

// --- The pineapple: no patrol, an attack every `frequency` seconds.
inline constexpr double PINEAPPLE_FREQUENCY = 4;
// Into the attack, the banana leaves after this long.
inline constexpr double PINEAPPLE_EJECT_TIME = 0.67;
inline constexpr const char* BANANA_DESCRIPTION = "data/gfx/pine_apple/banana.yaml";

class PineappleController : public EnemyController {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  explicit PineappleController(UserComponent& comp);
  void startController(UserComponent& comp) override;
  // The enemy step (which then does nothing), then the attack cycle.
  void updateController(UserComponent& comp) override;
};

class PineapplePawn : public EnemyPawn {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using EnemyPawn::EnemyPawn;

  // It stands where it lands.
  void startPawn(UserComponent& comp) override;
};

// A banana node in the current scene, just ahead of the pineapple at its height, with the
// banana's picture, a dynamic body and a box from the picture's size; the pineapple's sound
// plays. The banana's own component is no part of the game: the banana only falls.
Node* ejectBanana(UserComponent& pineapple);

}  // namespace quop::legacy_actor
