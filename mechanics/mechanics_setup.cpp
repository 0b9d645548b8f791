#include "mechanics/mechanics_setup.h"

#include "mechanics/big_coin.h"
#include "mechanics/coin.h"
#include "mechanics/goal.h"
#include "mechanics/hit_trigger.h"
#include "mechanics/key.h"
#include "mechanics/spawn_point.h"
#include "mechanics/star.h"
#include "mechanics/star_timer.h"
#include "mechanics/thrown_star.h"
#include "mechanics/treasure_chest.h"
#include "persist/pluto_persist.h"

namespace quop {

void setupMechanics() {
  setupPersist();
  setupHitTrigger();
  setupSpawnPoint();
  setupStar();
  setupStarTimer();
  setupThrownStar();
  setupGoal();
  setupCoin();
  setupBigCoin();
  setupKey();
  setupTreasureChest();
}

}  // namespace quop
