// The hit trigger: a sender's fields (a touch count, whether it may fire again, its
// responder) kept for the designer; it binds nothing and does nothing at run time.
#pragma once

namespace quop {

class UserComponent;

// The record {collisionCount 0, allowRepeatTrigger false, responder (any component, unset)}.
void initHitTriggerComponent(UserComponent& comp);

// Makes the init function callable by name. Calling it again changes nothing.
void setupHitTrigger();

}  // namespace quop
