/*
 * Registers the hero's package first, then the enemy's two base classes through their
 * classInfoStatic calls.
 */
#include "actor/enemy/enemy.h"

#include "actor/enemy/enemy_controller.h"
#include "actor/enemy/enemy_pawn.h"
#include "actor/player/player.h"

namespace quop::actor::enemy {

void setupEnemy() {
  player::setupPlayer();
  EnemyPawn::classInfoStatic();
  EnemyController::classInfoStatic();
}

}  // namespace quop::actor::enemy
