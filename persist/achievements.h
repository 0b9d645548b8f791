// Achievement progress and episode scores to the game service: the list of achievements
// completed on this device, the toast, and the reports held back after a failure until the
// platform asks for them again.
#pragma once

#include <cstdint>
#include <string>

namespace quop {

// The interface defines this function (functions().define) to show the achievement toast:
// called as (identifier as reported, progress in percent); toasts queue and play one at a
// time. Without a definition no toast shows.
inline constexpr const char* ACHIEVEMENT_TOAST_HOOK = "AchievementWidget.go";
// Names the platform calls back when a report could not be delivered.
inline constexpr const char* RETAIN_ACHIEVEMENT = "retainAchievement";
inline constexpr const char* RETAIN_LEADERBOARD_SCORE = "retainLeaderboardScore";

// Reports progress (percent; 100 or more completes it) unless it was completed on this
// device before; shows the progress or the completion toast as asked; a completion joins the
// local list whatever the service answers. Nothing on Android and in the distributor
// edition; devices without touch input report "mac_" + id.
void updateAchievement(const std::string& id, double progress, bool popMessageOnProgress = true,
                       bool popMessageOnCompletion = true);
// The same, also on Android, and a completion saves the record with the cloud.
void updateAchievementAndSave(const std::string& id, double progress,
                              bool popMessageOnProgress = true, bool popMessageOnCompletion = true);
// The episode's pass, perfect and extra-level progress after a level clear.
void checkForEpisodeAchievements(int episode);
// Posts the episode's total score to its leaderboard when a player is signed in, else keeps
// it for later; nothing on Android and for the Christmas episode.
void postEpisodeScore(int episode);

// The platform's failure callbacks: keep the report and save without the cloud.
void retainAchievement(const std::string& achievementId, double progress);
void retainLeaderboardScore(const std::string& leaderboardId, int64_t score);
// Sends every kept report again (completed ones included) and saves with the cloud when any
// was kept.
void flushRetainedGameCenterData();

// Stores whether the game service is there, in the file root.
void determineGameCenter();
// True when the stored availability is false or 0; unknown counts as there.
bool isMissingGameCenter();

}  // namespace quop
