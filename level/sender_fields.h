// The fields of a sender's record, which the camera trigger here and the level objects'
// senders (hit trigger, switches, plates) share: the touches so far, whether it may fire
// again, and its responder. Stored levels keep these names.
#pragma once

#include "engine/scene/field.h"

namespace quop::sender_fields {

inline constexpr Field<double> COLLISION_COUNT{"collisionCount"};
inline constexpr Field<bool> ALLOW_REPEAT_TRIGGER{"allowRepeatTrigger"};
// A typed reference to the component the sender drives.
inline constexpr Field<Value> RESPONDER{"responder"};

}  // namespace quop::sender_fields
