// The earlier red apple: a user component of type GAMEPLAY_REDAPPLE_TYPE whose record holds a
// RedapplePawn and a RedappleController, the enemy classes with the red apple's animation
// set and its leap over gaps. The game's red apple is the actor package's; nothing of the
// game calls these.
#pragma once

#include <string>
#include <vector>

#include "player.deprecated/enemy.h"

namespace quop::legacy_actor {

// Its animation set: 22 entries, states 23 to 26 have none.
const std::vector<std::string>& redAppleAnimationSet();

class RedappleController : public EnemyController {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  // The enemy's fields, and `leapOfFaith` true.
  explicit RedappleController(UserComponent& comp);
};

class RedapplePawn : public EnemyPawn {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }
  using EnemyPawn::EnemyPawn;
};

// A fresh record with its pawn and controller; "onStart", "onEnd" and "onUpdate" bound.
void initRedAppleComponent(UserComponent& comp);
// The start and the end throw "No fixture found, Pawn failed" for an object without one.
void startRedApple(UserComponent& comp);
void endRedApple(UserComponent& comp);
void updateRedApple(UserComponent& comp);
// Its fixture's contact functions: the pawn, then (on a begin) the controller; a pre-solve
// answers with the pawn's alone.
void redAppleBeginContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
void redAppleEndContact(Fixture& self, Fixture& other, ContactPoints points, double separation);
bool redApplePresolve(Fixture& self, Fixture& other, ContactPoints points, double separation);

}  // namespace quop::legacy_actor
