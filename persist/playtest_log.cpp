/*
 * Gathers counters and times per level in memory and rewrites them as one CSV file after a retry,
 * a failure or a clear. playTestBeginLevel creates a level's entry, and events for a level without
 * one are dropped, so it has to come first. The log lives in one resettable state object, which
 * playTestReset empties and names anew. The recording calls check the switch before they touch
 * that state.
 */
#include "persist/playtest_log.h"


#include <cstdio>
#include <map>
#include <optional>

#include "core/module_state.h"
#include "engine/base/clock.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"
#include "persist/editions.h"

namespace quop {
namespace {

struct LevelStats {
  // An unset time or result is written as nil, an unset counter as 0. The duration sums the
  // attempts that ended in a failure or a clear.
  std::optional<double> startTime, endTime, duration;
  std::optional<bool> passed;
  std::optional<int> deathCount, retryCount, tapCount, starCount;
};

struct PlayTestState {
  std::string sessionTimeString;
  std::string currentFilename;
  std::map<int, std::map<int, LevelStats>> level;  // episode, then level
  std::function<double()> clock;
};

PlayTestState& state() { return resettableState<PlayTestState>("persist.playTest"); }

double now() {
  const auto& clock = state().clock;
  return clock ? clock() : realTimeSeconds();
}

bool on() { return persistSwitches().playTest; }

// Finds without creating, unlike operator[], so that a stray event adds no row to the CSV. Null
// when the level has not begun in the current log.
LevelStats* stats(int episode, int level) {
  auto& episodes = state().level;
  auto e = episodes.find(episode);
  if (e == episodes.end()) return nullptr;
  auto l = e->second.find(level);
  return l == e->second.end() ? nullptr : &l->second;
}

void add(std::optional<int>& counter) { counter = counter.value_or(0) + 1; }

// Attempts of 12.5 and 7.5 seconds give a duration of 20. The start time stays set, so a new
// attempt has to pass through playTestBeginLevel, or the earlier span is counted again.
void accumulateLevelTime(LevelStats& s) {
  s.endTime = now();
  double attempt = *s.endTime - s.startTime.value_or(*s.endTime);
  s.duration = s.duration ? *s.duration + attempt : attempt;
}

std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", d);
  return buf;
}

// The date and time as a file name may hold it on every file system.
std::string safeForFileName(std::string text) {
  // Works byte by byte: "10:30" becomes "10_30", and a multi-byte UTF-8 character becomes several
  // underscores.
  for (char& c : text) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '-' || c == '_';
    if (!ok) c = '_';
  }
  return text;
}

void playTestWriteToDisk() { writeServiceFile(playTestFilePath(), playTestCsv()); }

}  // namespace

void setPlayTestClock(std::function<double()> clock) { state().clock = std::move(clock); }

void playTestReset() {
  if (!on()) return;
  PlayTestState& s = state();
  s.level.clear();
  s.sessionTimeString = dateTimeText();
  s.currentFilename = "Playtest(" + safeForFileName(s.sessionTimeString) + ")";
}

void playTestBeginLevel(int episode, int level) {
  if (!on()) return;
  // The first attempt creates the entry; a later one moves only the start time and keeps the
  // totals.
  state().level[episode][level].startTime = now();
}

void playTestRecordTap(int episode, int level) {
  if (!on()) return;
  if (LevelStats* s = stats(episode, level)) add(s->tapCount);
}

void playTestRecordDeath(int episode, int level) {
  if (!on()) return;
  if (LevelStats* s = stats(episode, level)) add(s->deathCount);
}

void playTestRecordRetry(int episode, int level) {
  if (!on()) return;
  LevelStats* s = stats(episode, level);
  if (!s) return;
  // The abandoned attempt's time is not counted.
  add(s->retryCount);
  playTestWriteToDisk();
}

void playTestFailedLevel(int episode, int level) {
  if (!on()) return;
  LevelStats* s = stats(episode, level);
  if (!s) return;
  accumulateLevelTime(*s);
  // A failure after a clear leaves the level passed.
  if (!s->passed) s->passed = false;
  playTestWriteToDisk();
}

void playTestEndLevel(int episode, int level, int starCount) {
  if (!on()) return;
  LevelStats* s = stats(episode, level);
  if (!s) return;
  accumulateLevelTime(*s);
  if (!s->starCount || *s->starCount < starCount) s->starCount = starCount;
  s->passed = true;
  playTestWriteToDisk();
}

std::string playTestCsv() {
  const PlayTestState& st = state();
  std::string out = "Session start, Episode-level, Duration, Passed, Death, Star, Tap, Retry\n";
  // Both maps are ordered, so rows go by episode and then level, labelled like E01-L05.
  for (const auto& [episode, levels] : st.level)
    for (const auto& [level, s] : levels) {
      out += st.sessionTimeString + ", E" + twoDigits(episode) + "-L" + twoDigits(level) + ", ";
      out += (s.duration ? number(*s.duration) : "nil") + ", ";
      out += std::string(s.passed ? (*s.passed ? "true" : "false") : "nil") + ", ";
      out += std::to_string(s.deathCount.value_or(0)) + ", ";
      out += std::to_string(s.starCount.value_or(0)) + ", ";
      out += std::to_string(s.tapCount.value_or(0)) + ",";
      out += std::to_string(s.retryCount.value_or(0)) + "\n";
    }
  return out;
}

std::filesystem::path playTestFilePath() {
  return device().documentsFolder() / (state().currentFilename + ".csv");
}

}  // namespace quop
