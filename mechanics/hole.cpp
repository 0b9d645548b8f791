/*
 * Kills a pawn when its contact with the hole's fixture ends, not when it begins. The start
 * function installs the end-contact handler and the end function clears it, so the hole is deadly
 * only between the two; both require a fixture.
 */
#include "mechanics/hole.h"

#include "actor/actor_interface.h"
#include "core/constants.h"
#include "core/user_component_types.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

constexpr const char* kNoFixture = "No physics fixture attached. Hole cannot proceed.";

void fall(Fixture&, Fixture& other, ContactPoints, double) {
  // Tested before the pawn is looked up, because the sensor belongs to the hero and would
  // otherwise kill him.
  if (other.collisionId() == PLAYER_SENSOR_TYPE) return;
  if (PawnHandle pawn = get_pawn(other.gameObject())) pawn_die(pawn);
}

// Declared ahead because the start function, written inside the table, fetches its handler from
// that same table. It does so when called, after the table is built.
struct HoleFunctions;
const HoleFunctions& hole();

struct HoleFunctions {
  ContactHandler endContact = defineContactHandler("Hole.onEndContact", fall);
  const Function* start = defineComponentFunction("Hole.start", [](UserComponent& comp) {
    setEndContact(requireComponent<Fixture>(comp, kNoFixture), hole().endContact);
  });
  const Function* end = defineComponentFunction("Hole.end", [](UserComponent& comp) {
    requireComponent<Fixture>(comp, kNoFixture).setEndContact({});
  });
};
const HoleFunctions& hole() {
  static const HoleFunctions f;
  return f;
}

}  // namespace

void initHoleComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  bindFunctions(comp, {{"onStart", hole().start}, {"onEnd", hole().end}});
}

void setupHole() {
  const HoleFunctions& f = hole();
  declarePermanents(GAMEPLAY_HOLE_TYPE, {f.start, f.end, f.endContact.function});
  defineComponentFunction("initHoleComponent", initHoleComponent);
}

}  // namespace quop
