/*
 * Describes the coin to the shared pickup code: coin() builds one PopPickupKind on first use,
 * which both initCoinComponent and setupCoin go through, and its callbacks lead to the sound
 * ladder below and to GameArbiter.
 */
#include "mechanics/coin.h"

#include "core/constants.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "engine/base/clock.h"
#include "level/game_arbiter.h"
#include "mechanics/pickup.h"

namespace quop {
namespace {

constexpr double kLadderGap = 2.0;  // seconds of real time that keep the ladder climbing
constexpr int kLadderTop = 8;
constexpr int kLadderLoopFrom = 6;  // past the top it goes round 6, 7, 8

struct Ladder {
  int step = 1;
  double lastPickupTime = 0;
};
Ladder& ladder() { return resettableState<Ladder>("mechanics.coinLadder"); }

const PopPickupKind& coin() {
  static const PopPickupKind kind = definePopPickup({
      "Coin",
      GAMEPLAY_COIN_TYPE,
      coinPopAnimation(),
      kCoinNoFixture,
      kCoinNoAnimation,
      [] {
        restartCoinLadder();
        return true;
      },
      [] { return nextCoinSound(realTimeSeconds()); },
      GameArbiter::collectCoin,
  });
  return kind;
}

}  // namespace

std::string coinPopAnimation() { return std::string(BITMAPSOURCE_FOLDER) + "anim/coin_pop.yaml"; }

void initCoinComponent(UserComponent& comp) {
  comp.setExtraData(Table::make());
  bindPickupStarts(comp, coin());
}

std::string nextCoinSound(double realTime) {
  Ladder& l = ladder();
  if (realTime - l.lastPickupTime > kLadderGap) l.step = 1;
  l.lastPickupTime = realTime;
  // Quick pickups ring 1 to 8; the step is then 9, which turns back to 6, so 6, 7, 8 repeat.
  if (l.step > kLadderTop) l.step = kLadderLoopFrom;
  return "ITEM_getcoin_" + std::to_string(l.step++);
}

// The step itself is left alone: a last pickup at time 0 makes the next one look late, provided
// `realTime` is above 2, and nextCoinSound then goes back to step 1.
void restartCoinLadder() { ladder().lastPickupTime = 0; }

void setupCoin() {
  coin().declarePermanents(GAMEPLAY_COIN_TYPE);
  defineComponentFunction("initCoinComponent", initCoinComponent);
}

}  // namespace quop
