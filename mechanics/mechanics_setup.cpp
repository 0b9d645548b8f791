#include "mechanics/mechanics_setup.h"

#include "mechanics/spawn_point.h"

namespace quop {

void setupMechanics() { setupSpawnPoint(); }

}  // namespace quop
