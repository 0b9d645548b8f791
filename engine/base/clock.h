// The calendar clock: whole seconds since the epoch (cooldowns that outlast the program) and
// the local date and time as text that is safe inside a file name; and the real-time clock,
// which runs on while the game is paused. Tests inject any of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quop {

// Seconds since 1970-01-01 00:00 UTC.
int64_t calendarSeconds();
// The local date and time now, as formatDateTime gives it.
std::string dateTimeText();
// "YYYY-MM-DD_HH-MM-SS" in local time: digits, '-' and '_' only.
std::string formatDateTime(int64_t seconds);

// Seconds since Allegro started (0 before), on the wall clock: for the few things that
// measure real gaps rather than fixed steps.
double realTimeSeconds();

// Replace the clocks (tests); an empty function puts the system's back. The date-time
// text follows an injected calendar clock unless it is replaced as well.
void setCalendarClock(std::function<int64_t()> seconds);
void setDateTimeText(std::function<std::string()> text);
void setRealTimeClock(std::function<double()> seconds);

}  // namespace quop
