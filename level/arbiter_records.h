// What the level runtime uses of the save record and the play-test log: one call per
// operation, each with the fallback it answers when the module behind it is not there.
#pragma once

#include <optional>
#include <string>

#include "level/game_arbiter.h"

namespace quop::arbiter_records {

// The coin balance of the save record (0 without one).
int getCoinCount();
void updateCoinCount(int coins);
// Whether the tutorial card was seen (true without a save record, so that a level never
// waits for a card nobody can show).
bool isTutorialPlayed(int card);
void deadMan();
void playTestBeginLevel(int episode, int level);
void updateAchievement(const std::string& id, double progress);
void updateAchievementAndSave(const std::string& id, double progress);
void updatePassedTime(double seconds);
int getHighScore(int episode, int level);
void updateSpecialItemIngame(int episode, int level, const GameArbiter::SpecialItem& item);
void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int score,
                                        double clearTime);
int getEpisodeTotalScore(int episode);
// The episode's leaderboard, nothing for an episode without one.
std::optional<std::string> scoreLeaderboardId(int episode);
void retainLeaderboardScore(const std::string& id, int score);
void checkForEpisodeAchievements(int episode);
void persistSaveData();
// The costume's description text for a chest's suit.
std::string suitDescription(int suitIndex);

}  // namespace quop::arbiter_records
