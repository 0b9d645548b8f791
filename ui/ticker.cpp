#include "ui/ticker.h"

#include <any>

#include "engine/scene/game_object.h"
#include "engine/scene/user_component.h"

namespace quop {
namespace {

void runTicker(UserComponent& c) {
  // The tick may drop the component: it is freed at a commit point, never inside the call.
  if (auto* tick = std::any_cast<TickFn>(&c.native())) (*tick)(c);
}

const Function* tickerUpdate() {
  static const Function* f = defineBoundFunction("ui.ticker", runTicker);
  return f;
}

}  // namespace

UserComponent* addTicker(GameObject& go, int type, TickFn tick) {
  UserComponent* c = addUserComponent(go, type);
  c->native() = std::move(tick);
  c->setUpdateFunction(tickerUpdate());
  return c;
}

}  // namespace quop
