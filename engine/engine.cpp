#include "engine/engine.h"

#include "engine/base/random.h"
#include "engine/scene/director.h"
#include "engine/services/device.h"

namespace quop {

void resetEngine() {
  director().reset();
  // Module hooks run after the scenes are gone, so that nothing refers to what they free.
  runResetHooks();
  device().clearOverrides();
  rng().seed(1);
}

}  // namespace quop
