// Each operation is called by name until the module that owns it is linked in; a name that
// nobody defined answers the fallback.
#include "level/arbiter_records.h"

#include "core/constants.h"
#include "engine/scene/value.h"

namespace quop::arbiter_records {

int getCoinCount() { return static_cast<int>(callByName("SaveData.getCoinCount", {}).asInt(0)); }

void updateCoinCount(int coins) { callByName("SaveData.updateCoinCount", {Value(coins)}); }

bool isTutorialPlayed(int card) {
  Value v = callByName("SaveData.isTutorialPlayed", {Value(card)});
  return v.isNil() ? true : v.truthy();
}

void deadMan() { callByName("SaveData.deadMan", {}); }

void playTestBeginLevel(int episode, int level) {
  callByName("playTestBeginLevel", {Value(episode), Value(level)});
}

void updateAchievement(const std::string& id, double progress) {
  callByName("SaveData.updateAchievement", {Value(id), Value(progress)});
}

void updateAchievementAndSave(const std::string& id, double progress) {
  callByName("SaveData.updateAchievementAndSave", {Value(id), Value(progress)});
}

void updatePassedTime(double seconds) { callByName("SaveData.updatePassedTime", {Value(seconds)}); }

int getHighScore(int episode, int level) {
  return static_cast<int>(
      callByName("SaveData.getHighScore", {Value(episode), Value(level)}).asInt(0));
}

void updateSpecialItemIngame(int episode, int level, const GameArbiter::SpecialItem& item) {
  auto rec = Table::make();
  rec->set("category", item.category);
  rec->set("id", item.id);
  rec->set("type", item.type);
  rec->set("description", item.description);
  callByName("SaveData.updateSpecialItemIngame", {Value(episode), Value(level), Value(rec)});
}

void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int score,
                                        double clearTime) {
  callByName("SaveData.updateHighScoreAndStarCountAndTime",
             {Value(episode), Value(level), Value(stars), Value(score), Value(clearTime)});
}

int getEpisodeTotalScore(int episode) {
  return static_cast<int>(callByName("SaveData.getEpisodeTotalScore", {Value(episode)}).asInt(0));
}

std::optional<std::string> scoreLeaderboardId(int episode) {
  Value v = callByName("SaveData.scoreLeaderboardId", {Value(episode)});
  if (!v.isText() || v.asText().empty()) return std::nullopt;
  return v.asText();
}

void retainLeaderboardScore(const std::string& id, int score) {
  callByName("retainLeaderboardScore", {Value(id), Value(score)});
}

void checkForEpisodeAchievements(int episode) {
  callByName("SaveData.checkForEpisodeAchievements", {Value(episode)});
}

void persistSaveData() { callByName("SaveData.persistSaveData", {}); }

std::string suitDescription(int suitIndex) {
  if (suitIndex < 0 || suitIndex >= SUIT_COUNT) return {};
  return SUITDATA()[static_cast<size_t>(suitIndex)].description;
}

}  // namespace quop::arbiter_records
