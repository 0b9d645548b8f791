/*
 * Describes the key to the shared pickup code by a test of whether it may appear and an action for
 * its taking. That code supplies the functions which the init binds and the setup declares.
 */
#include "mechanics/key.h"

#include "core/constants.h"
#include "core/user_component_types.h"
#include "level/game_arbiter.h"
#include "mechanics/pickup.h"

namespace quop {
namespace {

const VanishingPickupKind& key() {
  static const VanishingPickupKind kind = defineVanishingPickup({
      "Key",
      GAMEPLAY_KEY_TYPE,
      "No fixture component found. Key cannot proceed",
      [](UserComponent&) { return canSpecialItemAppear(ITEM_KEY); },
      [](UserComponent&) { GameArbiter::collectKey(); },
  });
  return kind;
}

}  // namespace

void initKeyComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  bindPickupStarts(comp, key());
}

void setupKey() {
  key().declarePermanents(GAMEPLAY_KEY_TYPE);
  defineComponentFunction("initKeyComponent", initKeyComponent);
}

}  // namespace quop
