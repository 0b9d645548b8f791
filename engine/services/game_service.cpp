/*
 * Keeps achievement progress and leaderboard scores in memory and in a text file, and gives failed
 * reports back to the game. A report goes through accepts(), which either lets it raise the stored
 * best and be saved or queues it in failures_. update(), run by a step hook, empties that queue
 * and then makes the flush call that follows a sign-in. kept() loads the records and has to run
 * before save(), which writes to the path that kept() noted.
 */
#include "engine/services/game_service.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/director.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"
#include "engine/services/services_text.h"

namespace quop {
namespace {

constexpr const char* kFileName = "game_service.txt";

struct Slot {
  std::unique_ptr<GameService> service;
  bool flushAfterSignIn = false;
};

Slot& slot() {
  // The initializer runs once, so both hooks are registered a single time, at the first use of the
  // slot. Neither lambda may run during it, since entering slot() again before the static is
  // complete is undefined.
  static Slot s = [] {
    director().addStepHook(StepPhase::BeforeUpdate, "gameService", [] { gameService().update(); });
    addResetHook("gameService", [] { slot() = Slot{}; });
    return Slot{};
  }();
  return s;
}

}  // namespace

GameService& gameService() {
  Slot& s = slot();
  if (!s.service) s.service = std::make_unique<LocalGameService>();
  return *s.service;
}

void setGameService(std::unique_ptr<GameService> service) { slot().service = std::move(service); }

LocalGameService* localGameService() { return dynamic_cast<LocalGameService*>(&gameService()); }

std::filesystem::path LocalGameService::file() const {
  return device().documentsFolder() / kFileName;
}

bool LocalGameService::signIn() {
  if (!available_) return false;
  if (!signedIn_) {
    signedIn_ = true;
    logInfo("GameService: the local player is signed in");
    slot().flushAfterSignIn = true;
  }
  return true;
}

bool LocalGameService::accepts(const std::string& what, const std::string& id,
                               const std::string& callback, double value) {
  // Such a report could not be read back from a line of the file. It is dropped for good and its
  // callback is not called, unlike the failures queued below.
  if (!isServiceField(id) || !std::isfinite(value)) {
    logWarning("GameService: ", what, " report with an unusable identifier or value dropped");
    return false;
  }
  if (available_ && signedIn_ && !failing_) return true;
  logInfo("GameService: the ", what, " report ", id, " failed");
  failures_.push_back({callback, id, value});
  return false;
}

void LocalGameService::reportAchievement(const std::string& id, double percent,
                                         const std::string& failureCallback) {
  if (!accepts("achievement", id, failureCallback, percent)) return;
  // try_emplace leaves an existing entry alone, so this refers to the old progress or to a new 0.
  // With 40 stored, a report of 25 keeps 40 and one of 150 stores 100.
  double& best = kept().achievements.try_emplace(id, 0.0).first->second;
  best = std::max(best, std::clamp(percent, 0.0, 100.0));
  save();
}

void LocalGameService::postScore(const std::string& leaderboard, int64_t score,
                                 const std::string& failureCallback) {
  if (!accepts("score", leaderboard, failureCallback, static_cast<double>(score))) return;
  // A new entry starts from the score itself and not from 0, so a first score of -5 is stored as
  // -5.
  auto [it, fresh] = kept().scores.try_emplace(leaderboard, score);
  if (!fresh) it->second = std::max(it->second, score);
  save();
}

void LocalGameService::update() {
  std::vector<Failure> failed;
  // Swapped out before the callbacks run: a callback that reports again and fails adds to the
  // emptied queue for the next step, and the loop does not walk a vector that changes under it.
  failed.swap(failures_);
  for (const auto& f : failed) {
    if (!functions().find(f.callback)) {
      logWarning("GameService: no game function \"", f.callback, "\" takes back the report ", f.id);
      continue;
    }
    callByName(f.callback, {Value(f.id), Value(f.value)});
  }
  // The flush comes after the failed reports, so whatever the game retains in those callbacks is
  // already there when it runs.
  if (slot().flushAfterSignIn) {
    slot().flushAfterSignIn = false;
    callByName(GAME_SERVICE_FLUSH_ENTRY_POINT, {});
  }
}

std::optional<double> LocalGameService::achievement(const std::string& id) {
  auto& a = kept().achievements;
  auto it = a.find(id);
  return it == a.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<int64_t> LocalGameService::bestScore(const std::string& leaderboard) {
  auto& s = kept().scores;
  auto it = s.find(leaderboard);
  return it == s.end() ? std::nullopt : std::optional<int64_t>(it->second);
}

GameServiceRecords parseGameServiceRecords(std::string_view text, size_t& badLines) {
  GameServiceRecords out;
  badLines = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Takes the line feed along with the line. A last line without one uses up the rest, which
    // ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    auto fields = splitFields(line);
    // "score", "main", "120" stores 120 under main; "12x" as the third field makes the line a bad
    // one. When an identifier comes twice, the later line wins.
    bool ok = fields.size() == 3 && isServiceField(fields[1]);
    if (ok && fields[0] == "achievement") {
      auto v = parseNumber(fields[2]);
      if ((ok = v.has_value())) out.achievements[std::string(fields[1])] = *v;
    } else if (ok && fields[0] == "score") {
      auto v = parseInteger(fields[2]);
      if ((ok = v.has_value())) out.scores[std::string(fields[1])] = *v;
    } else {
      ok = false;
    }
    if (!ok) ++badLines;
  }
  return out;
}

std::string writeGameServiceRecords(const GameServiceRecords& records) {
  std::string text;
  for (const auto& [id, v] : records.achievements)
    text += concat("achievement\t", id, "\t", numberText(v), "\n");
  for (const auto& [id, v] : records.scores) text += concat("score\t", id, "\t", v, "\n");
  return text;
}

GameServiceRecords& LocalGameService::kept() {
  std::filesystem::path f = file();
  // The path is worked out at each call, so a changed documents folder makes the records load
  // afresh from there. keptFrom_ is set before the read, so a missing or refused file leaves empty
  // records and is not tried again each time.
  if (f == keptFrom_) return kept_;
  keptFrom_ = f;
  kept_ = GameServiceRecords{};
  auto text = readServiceFile(f);
  if (!text) return kept_;
  size_t bad = 0;
  kept_ = parseGameServiceRecords(*text, bad);
  if (bad) logWarning("GameService: skipped ", bad, " unreadable lines of ", f.string());
  return kept_;
}

void LocalGameService::save() { writeServiceFile(keptFrom_, writeGameServiceRecords(kept_)); }

}  // namespace quop
