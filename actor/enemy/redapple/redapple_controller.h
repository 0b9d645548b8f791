// The red apple's decisions: the chase when the patrol sees the hero (with its sounds on a
// new sighting only), landing, taking ladders, throwing levers, holding hold switches,
// attacking the hero it walks into, and leaving a ladder at its end.
#pragma once

#include <cstdint>
#include <memory>

#include "actor/enemy/enemy_controller.h"

namespace quop::actor::enemy::redapple {

class RedApplePawn;

class RedAppleController : public EnemyController {
 public:
  static constexpr int64_t CLASS_ID = 986;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  RedAppleController() = default;
  explicit RedAppleController(UserComponent& comp) : EnemyController(comp) {}

  // In WALK only: a new sighting starts the chase and its sound, losing the hero ends it.
  void onSeePlayer(bool seePlayer) override;
  // A begin contact in the air: a ladder is climbed, a floor below lands.
  void doBeginContactAir(Fixture& self, Fixture& other, ContactPoints points, double separation);

  // --- Per-state methods.
  void beginContact_passiveair(Fixture& self, Fixture& other, ContactPoints points,
                               double separation);
  void presolve_passiveair(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void beginContact_air(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void presolve_air(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void updateController_walk(UserComponent& comp, double dt);
  void beginContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void updateController_climbup(UserComponent& comp, double dt);
  void updateController_climbdown(UserComponent& comp, double dt);

  static void registerStateMethods();

  // Stops the chase sound while one plays; nothing when none was started.
  void stopChaseSound();

 private:
  std::shared_ptr<RedApplePawn> pawn() const;
  // Not filtered, and some point's normal points down into the other object.
  bool isLanding(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // Climbs the ladder: up from below its origin, else down.
  void climb(GameObject& ladder);
  void throwLever(Fixture& lever);
  // Every touched ladder's end: `up` leaves above its top, else below its bottom.
  void leaveLadderAtEnd(bool up);
};

std::shared_ptr<RedAppleController> redAppleControllerOf(const GameObject& go);

// The controller's row hooks, defined in the red apple's package.
void defineControllerHooks();

}  // namespace quop::actor::enemy::redapple
