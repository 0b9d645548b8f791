/*
 * Reports achievements and scores to the game service and keeps in the save data what was
 * completed or still has to be sent. Achievement updates pass an edition gate and then report(),
 * which consults and extends the completed list; scores go out at once, or into a retained list
 * when nobody is signed in. flushRetainedGameCenterData later sends the retained lists again.
 * Completions and retained entries live in the shared save data and last only once persistSaveData
 * has run, which some functions leave to their caller.
 */
#include "persist/achievements.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "persist/achievement_ids.h"
#include "persist/editions.h"
#include "persist/persist_values.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "persist/save_record_fields.h"

namespace quop {
using namespace save_record_fields;
using namespace file_root_fields;
namespace {

TablePtr completedList() { return LOCAL_COMPLETED_ACHIEVEMENT.ensure(*SaveData()); }

bool isCompleted(const std::string& id) {
  for (const Value& v : completedList()->listValues())
    if (v.isText() && v.asText() == id) return true;
  return false;
}

// Guards against duplicates, because a flushed report may concern an id already listed. report()
// pushes directly, having checked before.
void markCompleted(const std::string& id) {
  if (!isCompleted(id)) completedList()->push(id);
}

void toast(const std::string& id, double progress) {
  callByName(ACHIEVEMENT_TOAST_HOOK, {id, progress});
}

// The common steps of both reports, after the edition gate; true when a completion was
// newly recorded.
bool report(std::string id, double progress, bool popOnProgress, bool popOnCompletion) {
  // The prefix goes on before the lookup, so the completed list holds prefixed ids on devices
  // without touch input. Looking up the bare id would make finished achievements seem new.
  if (!device().isTouchDevice()) id = DESKTOP_ACHIEVEMENT_PREFIX + id;
  if (isCompleted(id)) return false;
  gameService().reportAchievement(id, progress, RETAIN_ACHIEVEMENT);
  if (popOnProgress && progress < 100) toast(id, progress);
  // At 95 the function stops here with nothing recorded. At 100 or more the id joins the completed
  // list, and later reports of it end at the check above.
  if (progress < 100) return false;
  if (popOnCompletion) toast(id, 100);
  completedList()->push(id);
  return true;
}

// Pairs are appended without a search, so an id kept twice is sent twice, in that order.
void retain(const Field<TablePtr>& list, const std::string& id, const Value& value) {
  auto pair = Table::make();
  RETAINED_ID.set(*pair, id);
  RETAINED_VALUE.set(*pair, value);
  list.ensure(*SaveData())->push(pair);
}

// The pairs of a retained list, in arrival order (entries without a text id or a finite
// value skipped: the list comes from the save file).
template <class F>
void forEachRetained(const TablePtr& list, F&& f) {
  for (const Value& v : list->listValues()) {
    const TablePtr& pair = v.asTable();
    if (!pair || !RETAINED_ID.get(*pair).isText()) continue;
    double value = numberOr(RETAINED_VALUE.get(*pair), NAN);
    if (!std::isnan(value)) f(RETAINED_ID.get(*pair).asText(), value);
  }
}

}  // namespace

// Does not save: a completion recorded here is lost unless the caller persists it.
void updateAchievement(const std::string& id, double progress, bool popMessageOnProgress,
                       bool popMessageOnCompletion) {
  if (device().isAndroid() || persistSwitches().distributorEdition) return;
  report(id, progress, popMessageOnProgress, popMessageOnCompletion);
}

void updateAchievementAndSave(const std::string& id, double progress, bool popMessageOnProgress,
                              bool popMessageOnCompletion) {
  if (persistSwitches().distributorEdition) return;
  // Progress below 100 causes no save here; only a newly recorded completion does.
  if (report(id, progress, popMessageOnProgress, popMessageOnCompletion)) persistSaveData();
}

void checkForEpisodeAchievements(int episode) {
  TablePtr e = episodeRecord(episode);
  if (!e) return;
  int passed = 0, stars = 0, extraStars = 0;
  for (int level = 1; level <= LEVEL_COUNT; ++level) {
    if (levelEntry(e, level).kind == LevelEntry::None) continue;
    if (level <= 20) {
      ++passed;
      stars += getCollectableCount(episode, level);
    } else {
      extraStars += getCollectableCount(episode, level);
    }
  }
  // For example, 18 of the first 20 levels with 45 stars report 90 and 75, and 12 stars from later
  // levels report 80.
  if (auto id = passEpisodeAchievements(episode))
    updateAchievement(*id, passed * 100.0 / 20, false, true);
  if (auto id = perfectEpisodeAchievements(episode))
    updateAchievement(*id, stars * 100.0 / 60, false, true);
  // The extra report needs at least one extra star, whereas the other two go out even at 0.
  if (extraStars > 0)
    if (auto id = perfectEpisodeExtraLevelAchievements(episode))
      updateAchievement(*id, extraStars * 100.0 / 15, false, true);
}

void postEpisodeScore(int episode) {
  auto board = scoreLeaderboardId(episode);
  if (!board || device().isAndroid()) return;
  GameService& service = gameService();
  // Devices without touch input post only where the service can tell a signed-in player.
  if (!device().isTouchDevice() && !service.offersSignIn()) return;
  int64_t score = getEpisodeTotalScore(episode);
  if (service.signedIn())
    service.postScore(*board, score, RETAIN_LEADERBOARD_SCORE);
  else
    retainLeaderboardScore(*board, score);
}

void retainAchievement(const std::string& achievementId, double progress) {
  retain(RETAINED_ACHIEVEMENT, achievementId, progress);
  logInfo("Retain achievement: ", achievementId);
  persistSaveData(false);
}

void retainLeaderboardScore(const std::string& leaderboardId, int64_t score) {
  retain(RETAINED_SCORE, leaderboardId, score);
  logInfo("Retain score: ", score);
  persistSaveData(false);
}

void flushRetainedGameCenterData() {
  const TablePtr& save = SaveData();
  TablePtr scores = RETAINED_SCORE.get(*save);
  TablePtr achievements = RETAINED_ACHIEVEMENT.get(*save);
  // The lists go first: a report that fails again comes back into a new list.
  RETAINED_SCORE.clear(*save);
  RETAINED_ACHIEVEMENT.clear(*save);
  if (scores)
    forEachRetained(scores, [](const std::string& id, double value) {
      // Converting a double outside the range of int64_t is undefined, so a value from the save
      // file is clamped first.
      int64_t score = static_cast<int64_t>(std::clamp<double>(
          value, static_cast<double>(-MAX_STORED_WHOLE), static_cast<double>(MAX_STORED_WHOLE)));
      gameService().postScore(id, score, RETAIN_LEADERBOARD_SCORE);
    });
  // Sent as they were kept (prefix included), also when completed here already: the
  // completion was recorded when it was first reported, not when it arrived.
  if (achievements && !persistSwitches().distributorEdition)
    forEachRetained(achievements, [](const std::string& id, double progress) {
      gameService().reportAchievement(id, progress, RETAIN_ACHIEVEMENT);
      if (progress >= 100) markCompleted(id);
    });
  // Clearing the lists changed the save data, so it is written even if no entry was usable.
  if (scores || achievements) persistSaveData();
}

void determineGameCenter() {
  GAME_CENTER_AVAILABILITY.set(*saveFileRoot(), gameService().available());
}

bool isMissingGameCenter() {
  // Only a stored false or 0 counts as missing; a value that was never set gives false.
  Value v = GAME_CENTER_AVAILABILITY.get(*saveFileRoot());
  return (v.isBool() && !v.asBool()) || (v.isNumber() && v.asNumber() == 0);
}

}  // namespace quop
