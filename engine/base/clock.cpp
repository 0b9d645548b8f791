/*
 * Answers each time query from an injected function when one is set, else from the system. The
 * setters and the queries share one Clocks value, and a reset hook empties it.
 */
#include "engine/base/clock.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <ctime>

#include "engine/base/reset_hooks.h"

namespace quop {
namespace {

struct Clocks {
  std::function<int64_t()> seconds;
  std::function<std::string()> text;
  std::function<double()> realTime;
};

Clocks& clocks() {
  static Clocks c = [] {
    // The first use of any clock registers the hook. Its body calls clocks() only when it runs
    // later; a call during this initialiser would enter it again.
    addResetHook("clock", [] { clocks() = Clocks{}; });
    return Clocks{};
  }();
  return c;
}

}  // namespace

int64_t calendarSeconds() {
  if (clocks().seconds) return clocks().seconds();
  return static_cast<int64_t>(std::time(nullptr));
}

std::string formatDateTime(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "0000-00-00_00-00-00";
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string dateTimeText() {
  if (clocks().text) return clocks().text();
  return formatDateTime(calendarSeconds());
}

double realTimeSeconds() {
  if (clocks().realTime) return clocks().realTime();
  return al_is_system_installed() ? al_get_time() : 0.0;
}

void setCalendarClock(std::function<int64_t()> seconds) { clocks().seconds = std::move(seconds); }
void setDateTimeText(std::function<std::string()> text) { clocks().text = std::move(text); }
void setRealTimeClock(std::function<double()> seconds) { clocks().realTime = std::move(seconds); }

}  // namespace quop
