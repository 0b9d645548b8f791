/*
 * Fills a record with a zero count, no repeat and a responder parameter, and makes that init
 * callable by name; no function is bound.
 */
#include "mechanics/hit_trigger.h"

#include "mechanics/level_object.h"

namespace quop {

using namespace hit_trigger_fields;

void initHitTriggerComponent(UserComponent& comp) {
  auto record = Table::make();
  COLLISION_COUNT.set(record, 0);
  ALLOW_REPEAT_TRIGGER.set(record, false);
  setParameter(*record, RESPONDER, responderParameter());
  comp.setExtraData(record);
}

void setupHitTrigger() {
  defineComponentFunction("initHitTriggerComponent", initHitTriggerComponent);
}

}  // namespace quop
