#include "ui/ui_setup.h"

#include "core/startup.h"
#include "engine/base/log.h"
#include "engine/scene/value.h"
#include "ui/key_handler_stack.h"

namespace quop {

void setupUi() {
  static const bool once = [] {
    logInfo("[Ouya Controller]");
    functions().define(INITIAL_CONTROLLER, [](CallArgs) -> Value {
      InitialController();
      return {};
    });
    return true;
  }();
  (void)once;
}

}  // namespace quop
