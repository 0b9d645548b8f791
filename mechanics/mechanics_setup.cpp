#include "mechanics/mechanics_setup.h"

#include "mechanics/hit_trigger.h"
#include "mechanics/spawn_point.h"
#include "persist/pluto_persist.h"

namespace quop {

void setupMechanics() {
  setupPersist();
  setupHitTrigger();
  setupSpawnPoint();
}

}  // namespace quop
