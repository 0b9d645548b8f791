// The star timer: a twelve-frame clock linked to a star. From the start of play it shows
// how much of its time is left, and when the time is up the linked star vanishes.
#pragma once

#include "engine/scene/field.h"

#include <optional>

namespace quop {

class UserComponent;

// The timer's own fields beside the shared ones.
namespace star_timer_fields {
inline constexpr Field<double> DISMISS_TIME{"dismissTime"};
inline constexpr Field<Value> LINKED_STAR{"linkedStar"};
}  // namespace star_timer_fields

// The record {started false, dismissTime 8 s (a typed number, step 0.5), linkedStar (a
// reference to any component, unset)}; binds "onStart" and "onUpdate".
void initStarTimerComponent(UserComponent& comp);
// The clock frame (0 to 11) for the fraction of its time gone; nothing once it is all gone.
std::optional<int> starTimerFrame(double fraction);

// Registers the star timer's functions and their permanent ids. Calling it again changes
// nothing.
void setupStarTimer();

}  // namespace quop
