#include "mechanics/hit_trigger.h"

#include "mechanics/level_object.h"

namespace quop {

void initHitTriggerComponent(UserComponent& comp) {
  auto record = Table::make();
  record->set("collisionCount", 0);
  record->set("allowRepeatTrigger", false);
  record->set("responder", responderParameter());
  comp.setExtraData(record);
}

void setupHitTrigger() {
  defineComponentFunction("initHitTriggerComponent", initHitTriggerComponent);
}

}  // namespace quop
