/*
 * Plugs a costume chest into the shared vanishing-pickup code: one static kind carries the show
 * test and the collect action, while each chest's record holds its costume index. Both callbacks
 * read that index through chestSuitIndex, which turns unusable values into -1.
 */
#include "mechanics/treasure_chest.h"

#include <cmath>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "level/game_arbiter.h"
#include "mechanics/pickup.h"

namespace quop {

using namespace treasure_chest_fields;

namespace {

// A chest that names no costume would book a costume that does not exist: it stays hidden.
bool chestShown(UserComponent& comp) {
  int suit = chestSuitIndex(comp);
  if (suit < 0) {
    logWarning("Treasure chest: suitIndex ", paramValue(*comp.extraData(), SUIT_INDEX).toString(),
               " names no costume; the chest is not shown");
    return false;
  }
  return canSpecialItemAppear(ITEM_SUIT, suit);
}

const VanishingPickupKind& chest() {
  // Built on the first call and shared from then on, so the binding and the permanent ids use the
  // same object.
  static const VanishingPickupKind kind = defineVanishingPickup({
      "TreasureChest",
      GAMEPLAY_TREASURE_CHEST_TYPE,
      "No fixture component found. Treasure chest cannot proceed",
      chestShown,
      [](UserComponent& comp) { GameArbiter::collectChest(chestSuitIndex(comp)); },
  });
  return kind;
}

}  // namespace

void initChestComponent(UserComponent& comp) {
  auto record = Table::make();
  SUIT_INDEX.set(record, 0);
  comp.setExtraData(record);
  bindPickupStarts(comp, chest());
}

int chestSuitIndex(const UserComponent& comp) {
  Value v = paramValue(*comp.extraData(), SUIT_INDEX);
  if (!v.isNumber()) return -1;
  double suit = v.asNumber();
  // The range is checked before the cast, which is undefined for a double that no int can hold. So
  // 2 gives 2, while 2.5, -1, SUIT_COUNT itself and NaN give -1.
  return suit >= 0 && suit < SUIT_COUNT && suit == std::floor(suit) ? static_cast<int>(suit) : -1;
}

void setupTreasureChest() {
  chest().declarePermanents(GAMEPLAY_TREASURE_CHEST_TYPE);
  defineComponentFunction("initChestComponent", initChestComponent);
}

}  // namespace quop
