// The hit trigger: a sender's fields (a touch count, whether it may fire again, its
// responder) kept for the designer; it binds nothing and does nothing at run time.
#pragma once

#include "level/sender_fields.h"

namespace quop {

class UserComponent;

// The hit trigger's own fields beside its `responder`: a sender's, as the camera trigger has.
namespace hit_trigger_fields {
using sender_fields::ALLOW_REPEAT_TRIGGER;
using sender_fields::COLLISION_COUNT;
}  // namespace hit_trigger_fields

// The record {collisionCount 0, allowRepeatTrigger false, responder (any component, unset)}.
void initHitTriggerComponent(UserComponent& comp);

// Makes the init function callable by name. Calling it again changes nothing.
void setupHitTrigger();

}  // namespace quop
