/*
 * Registers two named functions through which other layers reach the UI: one calls
 * InitialController, the other shows an achievement toast.
 */
#include "ui/ui_setup.h"

#include "core/startup.h"
#include "engine/base/log.h"
#include "engine/scene/value.h"
#include "persist/achievements.h"
#include "ui/achievement_widget.h"
#include "ui/key_handler_stack.h"

namespace quop {

void setupUi() {
  // The static's initialiser runs the lambda on the first call only; later calls define nothing.
  static const bool once = [] {
    logInfo("[Ouya Controller]");
    functions().define(INITIAL_CONTROLLER, [](CallArgs) -> Value {
      InitialController();
      return {};
    });
    // The achievement reports raise a toast with the identifier and the progress.
    functions().define(ACHIEVEMENT_TOAST_HOOK, [](CallArgs args) -> Value {
      const Value& id = arg(args, 0);
      if (!id.isText()) return {};
      std::make_shared<AchievementWidget>(id.asText(), arg(args, 1).asNumber(0))->go();
      return {};
    });
    return true;
  }();
  (void)once;
}

}  // namespace quop
