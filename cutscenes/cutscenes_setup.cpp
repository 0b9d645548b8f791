/*
 * Registers the cut scenes as named functions that other screens can call, so those screens need
 * no direct link to this code.
 */
#include "cutscenes/cutscenes_setup.h"

#include "cutscenes/credits.h"
#include "cutscenes/intros.h"
#include "engine/scene/value.h"
#include "hud/level_entrance.h"
#include "menus/menu_names.h"

namespace quop {

void setupCutscenes() {
  using namespace cutscenes;
  // The one argument, backToTitle, counts as false when absent.
  const std::pair<const char*, void (*)(bool)> entries[] = {
      {REPLACE_WITH_CUTSCENE_1, replaceWithCutScene1},
      {REPLACE_WITH_CUTSCENE_2, replaceWithCutScene2},
      {REPLACE_WITH_CUTSCENE_3, replaceWithCutScene3},
      {REPLACE_WITH_CUTSCENE_4, replaceWithCutScene4},
      {REPLACE_WITH_CUTSCENE_CHRISTMAS, replaceWithCutSceneChristmas},
  };
  // Each lambda copies the function pointer out of its entry, because the table is a local array
  // that is gone when this function returns.
  for (const auto& entry : entries)
    functions().define(entry.first, [fn = entry.second](CallArgs args) -> Value {
      fn(arg(args, 0).truthy());
      return {};
    });
  // The title's Credits button.
  functions().define(PUSH_CREDITS, [](CallArgs) -> Value {
    cutscenes::pushCredits();
    return {};
  });
}

}  // namespace quop
