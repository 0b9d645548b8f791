/*
 * Registers the title's two entry points in the function table and has the shop, profile and level
 * selection modules register theirs, so that other code can reach these screens by name.
 */
#include "menus/menus_setup.h"

#include "core/startup.h"
#include "engine/scene/value.h"
#include "hud/level_entrance.h"
#include "menus/level_selection.h"
#include "menus/profile_screen.h"
#include "menus/shop_screen.h"
#include "menus/title_loaders.h"

namespace quop {

void setupMenus() {
  functions().define(PUSH_TITLE_NO_ANIM, [](CallArgs) -> Value {
    pushTitleNoAnim();
    return {};
  });
  functions().define(REPLACE_WITH_TITLE, [](CallArgs) -> Value {
    replaceWithTitleScene();
    return {};
  });
  shop::setupShop();
  profile::setupProfile();
  selection::setupLevelSelection();
}

}  // namespace quop
