// The UI toolkit's start-up module: defines the names the lower layers call it by
// ("InitialController", which start-up calls on devices without touch, and
// "AchievementWidget.go", with which the achievement reports raise a toast).
#pragma once

namespace quop {

// Idempotent; the "ui" module of the game's start-up.
void setupUi();

}  // namespace quop
