// What the level runtime and the level objects use of the save record, the achievements and
// the play-test log: one typed call per operation, through a port of functions.
// setupGameArbiter connects the port to the persistence; a slot left empty answers as a game
// without a save record would (as each line says), and tests put stand-ins into the slots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "level/game_arbiter.h"

namespace quop::arbiter_records {

// One slot per operation, typed as the persistence declares it.
struct Port {
  std::function<int64_t()> getCoinCount;
  std::function<void(int64_t)> updateCoinCount;
  std::function<bool(int)> isTutorialPlayed;
  std::function<void()> deadMan;
  std::function<void()> deadFromHammer;
  std::function<void(int, int)> playTestBeginLevel;
  std::function<void(const std::string&, double)> updateAchievement;
  std::function<void(const std::string&, double)> updateAchievementAndSave;
  std::function<void(double)> updatePassedTime;
  std::function<int64_t(int, int)> getHighScore;
  std::function<void(int, int, const GameArbiter::SpecialItem&)> updateSpecialItemIngame;
  // (episode, level, category, item id): whether the special item shows in the level.
  std::function<bool(int, int, int, std::optional<int>)> canSpecialItemAppear;
  // (episode, level, stars, score, clear time).
  std::function<void(int, int, int, int64_t, double)> updateHighScoreAndStarCountAndTime;
  std::function<int64_t(int)> getEpisodeTotalScore;
  std::function<std::optional<std::string>(int)> scoreLeaderboardId;
  std::function<void(const std::string&, int64_t)> retainLeaderboardScore;
  std::function<void(int)> checkForEpisodeAchievements;
  // With the cloud when true.
  std::function<void(bool)> persistSaveData;
};

// The port in use; an engine reset empties every slot.
Port& port();
// Fills every slot with the persistence's operation (setupGameArbiter does).
void connectToPersistence();

// The coin balance of the save record (0 without one).
int getCoinCount();
void updateCoinCount(int coins);
// Whether the tutorial card was seen (true without a save record, so that a level never
// waits for a card nobody can show).
bool isTutorialPlayed(int card);
void deadMan();
// A death by the hammer, counted apart.
void deadFromHammer();
void playTestBeginLevel(int episode, int level);
void updateAchievement(const std::string& id, double progress);
void updateAchievementAndSave(const std::string& id, double progress);
void updatePassedTime(double seconds);
int getHighScore(int episode, int level);
void updateSpecialItemIngame(int episode, int level, const GameArbiter::SpecialItem& item);
// Whether a special item of `category` (and `itemId`) shows in the level being played (true
// without a save record).
bool canSpecialItemAppear(int category, std::optional<int> itemId);
void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int score,
                                        double clearTime);
int getEpisodeTotalScore(int episode);
// The episode's leaderboard, nothing for an episode without one.
std::optional<std::string> scoreLeaderboardId(int episode);
void retainLeaderboardScore(const std::string& id, int score);
void checkForEpisodeAchievements(int episode);
// Saves the record, with the cloud.
void persistSaveData();
// The costume's description text for a chest's suit.
std::string suitDescription(int suitIndex);

}  // namespace quop::arbiter_records
