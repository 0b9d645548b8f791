// The tip line of every level: one short piece of advice, or a pun, on what the level asks
// of the player, in English and in Chinese. The HUD shows it on the tip board during the
// camera tour.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quop {

// The tips of one language: worlds 1 to 4 (25 each, the extra levels last) and the
// Christmas episode (20).
struct LevelTips {
  std::vector<std::string> world[4];
  std::vector<std::string> christmas;
};

// The table in English or in Chinese.
const LevelTips& levelTipsIn(bool chinese);
// The table in the language chosen at start-up (CURRENT_LANGUAGE).
const LevelTips& level_tips();
// The level's tip in the start-up language; nothing for a level without one.
std::optional<std::string> levelTip(int episode, int level);
// The same from a given table.
std::optional<std::string> levelTipFrom(const LevelTips& tips, int episode, int level);

}  // namespace quop
