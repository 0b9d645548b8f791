// The enemy package: the base classes every enemy is built from.
#pragma once

namespace quop::actor::enemy {

// Registers the enemy base's classes (EnemyPawn 989, EnemyController 988) and the hero's
// package, whose body test the sight ray uses. Calling it again changes nothing.
void setupEnemy();

}  // namespace quop::actor::enemy
