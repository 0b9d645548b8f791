/*
 * Runs the setup of persistence and then of each level object kind, one after another. A kind's
 * setup is where its functions enter the registry and get their permanent ids, as
 * setupMovingPlatform shows. The kinds share no data here; the function only fixes the order of
 * the calls.
 */
#include "mechanics/mechanics_setup.h"

#include "mechanics/auto_flip_board.h"
#include "mechanics/big_coin.h"
#include "mechanics/boot.h"
#include "mechanics/box.h"
#include "mechanics/box_maker.h"
#include "mechanics/bumper.h"
#include "mechanics/coin.h"
#include "mechanics/constant_force.h"
#include "mechanics/demo_impulse.h"
#include "mechanics/dog.h"
#include "mechanics/door.h"
#include "mechanics/explosion.h"
#include "mechanics/flip_marker.h"
#include "mechanics/flip_marker_stick.h"
#include "mechanics/fragile_board.h"
#include "mechanics/ghost_platform.h"
#include "mechanics/goal.h"
#include "mechanics/hammer.h"
#include "mechanics/hit_trigger.h"
#include "mechanics/hold_switch.h"
#include "mechanics/hole.h"
#include "mechanics/key.h"
#include "mechanics/moving_platform.h"
#include "mechanics/portal_in.h"
#include "mechanics/portal_out.h"
#include "mechanics/pressure_trigger.h"
#include "mechanics/push_trigger.h"
#include "mechanics/rolling_stone.h"
#include "mechanics/rope.h"
#include "mechanics/spawn_point.h"
#include "mechanics/speed_platform.h"
#include "mechanics/star.h"
#include "mechanics/star_timer.h"
#include "mechanics/switch.h"
#include "mechanics/thrown_star.h"
#include "mechanics/treasure_chest.h"
#include "persist/pluto_persist.h"

namespace quop {

// A new kind needs both its header above and its call here; without the call, its setup does not
// run from this list and the ids declared there are absent when a level names them.
void setupMechanics() {
  // Comes ahead of the kinds because their setups hand functions to PlutoPersist, as
  // declarePermanents does for each non-null entry.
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
  setupSwitch();
  setupDoor();
  setupGhostPlatform();
  setupAutoFlipBoard();
  setupMovingPlatform();
  setupHoldSwitch();
  setupPushTrigger();
  setupPressureTrigger();
  setupHammer();
  setupBoot();
  setupBumper();
  setupHole();
  setupPortalIn();
  setupPortalOut();
  setupRollingStone();
  setupFragileBoard();
  setupSpeedPlatform();
  setupConstantForce();
  setupDemoImpulse();
  setupFlipMarker();
  setupFlipMarkerStick();
  setupDog();
  setupRope();
  setupBox();
  setupBoxMaker();
  setupExplosion();
}

}  // namespace quop
