/*
 * Describes the big coin as one pop pickup, with the coin's animation but its own appearance test,
 * name string and collect function, which the init function binds and the setup declares.
 */
#include "mechanics/big_coin.h"

#include "core/constants.h"
#include "core/user_component_types.h"
#include "level/game_arbiter.h"
#include "mechanics/coin.h"
#include "mechanics/pickup.h"

namespace quop {
namespace {

// The kind is defined once, on first use by either caller. The appearance test is a lambda, so
// defining the kind does not run it.
const PopPickupKind& bigCoin() {
  static const PopPickupKind kind = definePopPickup({
      "BigCoin",
      GAMEPLAY_BIG_COIN_TYPE,
      coinPopAnimation(),
      kCoinNoFixture,
      kCoinNoAnimation,
      [] { return canSpecialItemAppear(ITEM_BIG_COIN); },
      [] { return std::string("MECNIC_big_coin"); },
      GameArbiter::collectBigCoin,
  });
  return kind;
}

}  // namespace

void initBigCoinComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  bindPickupStarts(comp, bigCoin());
}

void setupBigCoin() {
  bigCoin().declarePermanents(GAMEPLAY_BIG_COIN_TYPE);
  defineComponentFunction("initBigCoinComponent", initBigCoinComponent);
}

}  // namespace quop
