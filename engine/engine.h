// The engine's global state as one unit, reset between tests. It sits above every engine
// folder: it resets the director, the device overrides, the random source and every module
// that registered a hook (engine/base/reset_hooks.h).
#pragma once

#include "engine/base/reset_hooks.h"

namespace quop {

// Back to a fresh engine: director, actions, device overrides, random seed, and every
// module that registered a reset hook (physics, resources, audio ...).
void resetEngine();

}  // namespace quop
