// The enemy's decision side: a patrol of three rays ahead (a gap in the floor, the hero in
// sight, a solid obstacle), the hero killed whenever the enemy's body touches him, and the
// body box reshaped to the enemy's facing. The knobs it reads live in the component's record.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "actor/controller.h"
#include "engine/base/geometry.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/field.h"

namespace quop::actor::enemy {

// The enemy package: the enemy base's names live under this name.
inline constexpr std::string_view PACKAGE = "actor.enemy";

// A patrol knob of the record: a flag (a number other than 0 counts as on, as older levels
// store them) or a number; the fallback for a missing field or one of another kind.
bool knobFlag(const Table& record, std::string_view key, bool fallback = false);
double knobNumber(const Table& record, std::string_view key, double fallback = 0);
inline bool knobFlag(const Table& record, const Field<bool>& field, bool fallback = false) {
  return knobFlag(record, field.name, fallback);
}
inline double knobNumber(const Table& record, const Field<double>& field, double fallback = 0) {
  return knobNumber(record, field.name, fallback);
}

// What the sight test makes of the fixtures the sight ray met, nearest first: sensors are
// seen through, so are switch levers and other actors; the hero's body is seen; anything
// else hides whatever lies behind it.
bool heroInSight(const std::vector<RayHit>& hits);
// The first fixture the obstacle ray met that blocks the way: not a sensor, not a switch
// lever, not an actor; null when none does.
Fixture* firstBlocker(const std::vector<RayHit>& hits);

class EnemyController : public Controller {
 public:
  static constexpr int64_t CLASS_ID = 988;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  EnemyController() = default;
  explicit EnemyController(UserComponent& comp) : Controller(comp) {}

  // Reshapes the body box: `actorWidth` x `actorHeight` centred at
  // (direction x `baseCollOffsetX`, `baseCollOffsetY`).
  void onDirectionChange(UserComponent& comp, int direction) override;
  // The state's method first; then, in any state, a touch of the hero's body kills him.
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;

  // One patrol step: the gap test, the sight test, onSeePlayer, and the obstacle test when
  // the hero is not in sight, each as its knob allows.
  void doAI();
  // Called in every patrol step with what the sight test saw (false when it is off).
  virtual void onSeePlayer(bool seePlayer) {}
  // No floor ahead: turn, jump or walk on, as the knobs say.
  void checkTrap();
  bool checkPlayer();
  // Something solid ahead: turn when the knob says so.
  void checkCollision();

  // The ray from the node's world position plus `from` to plus `to`, x mirrored with the
  // facing; the enemy's own body is never among the hits.
  std::vector<RayHit> castAhead(Vec2 from, Vec2 to) const;
};

}  // namespace quop::actor::enemy
