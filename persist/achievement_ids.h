// What the game reports to the game service: a score leaderboard per world, three
// achievements per world and two for the Christmas episode, and the titles the achievement
// toast shows, in English and in Chinese. The identifiers are the ones registered with the
// service; devices without touch input report achievements with the prefix "mac_".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quop {

inline constexpr const char* DESKTOP_ACHIEVEMENT_PREFIX = "mac_";

// The world's leaderboard (worlds 1 to 4): "1000<world>" on touch devices and in the
// publisher's master build, "2000<world>" on devices without touch input. Nothing for any
// other index: the Christmas episode has no leaderboard.
std::optional<std::string> scoreLeaderboardId(int world);

// By episode (1 to 4 and 901): all 20 levels passed, 60 stars of levels 1 to 20, 15 stars
// of levels 21 to 25 (none for the Christmas episode).
std::optional<std::string> passEpisodeAchievements(int episode);
std::optional<std::string> perfectEpisodeAchievements(int episode);
std::optional<std::string> perfectEpisodeExtraLevelAchievements(int episode);

// The title of an achievement (identifier without the prefix): Chinese for the language
// tags "zh-Hans" and "zh-Hant", else English; nothing for an unknown identifier. The first
// form takes the language from the display constants.
std::optional<std::string> achievementText(std::string_view id);
std::optional<std::string> achievementText(std::string_view id, const std::string& language);
// How many identifiers have a title.
size_t achievementTextCount();

}  // namespace quop
