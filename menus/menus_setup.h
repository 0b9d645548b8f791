// The front-end menus' start-up module: the names the layers below reach the title by.
#pragma once

namespace quop {

// Defines "pushTitleNoAnim" (the start-up's last screen) and "replaceWithTitle" (the way
// back from a level, a cutscene or the credits). Safe to run again.
void setupMenus();

}  // namespace quop
