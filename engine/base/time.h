// The fixed step every timed behaviour counts.
#pragma once

namespace quop {

// Seconds per update; the main loop runs updates at this rate.
inline constexpr double FIXED_UPDATE_INTERVAL = 1.0 / 60.0;

}  // namespace quop
