// The hero's controller: the four sensor fixtures it adds to his body and the lists they
// keep, the body's contacts handed to the per-state decisions, the ledge-grab test, and the
// per-state control between taps (landing, items, grabbing, the blocked walk, hanging,
// ladder ends).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "actor/controller.h"
#include "engine/base/geometry.h"

namespace quop::actor::player {

// A ledge the hero can hang from: the grabbed corner and the far end of the grabbed edge,
// both in the ledge object's local space.
struct Grab {
  Vec2 pinPoint;
  Vec2 refPoint;
};

class PlayerController : public Controller {
 public:
  static constexpr int64_t CLASS_ID = 993;
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  PlayerController() = default;
  explicit PlayerController(UserComponent& comp);

  void onDirectionChange(UserComponent& comp, int direction) override;
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) override;
  // Adds the front, crawl, crawl-helper and jump-bottom sensors, then turns the hero to his
  // initial facing.
  void startController(UserComponent& comp) override;
  // Clears the sensors' contact functions (the sensors stay on the body).
  void endController(UserComponent& comp) override;
  // The loaded sensors (known by their tags) get their contact functions, with empty lists.
  void resumeController(UserComponent& comp) override;
  // The ledge test for one contact point of the body with another fixture.
  std::optional<Grab> checkGrabAvailability(Fixture& player, Fixture& other,
                                            const ContactPoint& contact);

  // The controller's own record: `todoTaskStack`, `stopTimer`, `fixtures`, `stopFixture`.
  const TablePtr& ownRecord() const { return own_; }

  // --- Per-state control.
  void beginContact_air(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void presolve_air(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void beginContact_passiveair(Fixture& self, Fixture& other, ContactPoints points,
                               double separation);
  void presolve_passiveair(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void updateController_walk(UserComponent& comp, double dt);
  void beginContact_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void presolve_walk(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void updateController_hang(UserComponent& comp, double dt);
  void updateController_climbup(UserComponent& comp, double dt);
  void updateController_climbdown(UserComponent& comp, double dt);
  void presolve_stop(Fixture& self, Fixture& other, ContactPoints points, double separation);
  void updateController_stop(UserComponent& comp, double dt);
  void endContact_stop(Fixture& self, Fixture& other, ContactPoints points, double separation);

  static void registerStateMethods();

  // Stored: the controller's own record.
  void saveFields(Table& out) const override;
  void loadFields(const Table& in) override;
  void clearFields() override;
  void forEachHeld(const std::function<void(const Value&)>& fn) const override { fn(own_); }

 private:
  bool filtered(Fixture& self, Fixture& other, ContactPoints points, double separation);
  // Landing, then the ledge grab, for a contact in the air; true when either asked.
  bool landOrGrab(Fixture& self, Fixture& other, ContactPoints points, bool mayLand);
  void pushItem(const Fixture& other);
  // The distance from the first contact point to the other object's origin.
  std::optional<double> contactDistance(Fixture& other, ContactPoints points) const;
  bool touches(const Fixture& other) const;
  // Every touched ladder's world top and bottom y, for the climbs' ends.
  void leaveLadderWhen(bool (*past)(double soles, double top, double bottom));

  TablePtr own_ = Table::make();
};

std::shared_ptr<PlayerController> playerControllerOf(const GameObject& go);

// True for the hero's body fixture, false for his sensors and for anything else.
bool isRealPlayerFixture(const Fixture& fixture);
// Whether the crawl sensor has room; only the older action layer asks.
bool ableToChangeCrawl(UserComponent& comp);
// A box or an explosive, among the fixtures the front sensor lists, lying where the hero
// could pick it up (20 to 70 ahead, 0 to 30 below his origin); null when none.
UserComponent* carryCandidate(UserComponent& comp, const Fixture& sensed);

// The controller's hooks of the hero's state table (walk, switch, boot, hang, key, chest).
void defineControllerHooks();

}  // namespace quop::actor::player
