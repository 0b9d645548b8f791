// What the pause menu's files share: the module state's setters.
#pragma once

#include "hud/pause_ui.h"

namespace quop::pause_internal {

void setPauseUI(PauseUIPtr ui);
void setControlLock(bool lock);

}  // namespace quop::pause_internal
