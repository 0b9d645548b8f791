// Episode and level progress in the current save record: the lock rules and prices, results
// and totals, and the special items collected per level. None of these saves: the callers
// save after a change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace quop {

class GenericItem;

// --- Episodes (1 to 4, the Christmas episode 901).
// The stored flag for episodes 1 to 4 and above 900; false for any other index.
bool isEpisodeUnlocked(int episode);
void unlockEpisode(int episode);
// The first of episodes 2 to 4 whose record has no `unlocked` field; 5 when all have one.
int getEpisodeIndexNeedUnlock();
bool isEpisodeCutscenePlayed(int episode);
void markEpisodeCutscenePlayed(int episode, bool played);

// --- Levels (1 to 25; 21 to 25 are the extra levels).
// The default coin locks: episode 1 levels 16 to 20, episode 2 levels 11 to 20.
bool isLevelInNormalLockedList(int episode, int level);
// 100 coins per episode number for episodes 1 and 2, else 0.
int getLevelPrice(int episode, int level);
bool isLevelLocked(int episode, int level);
// Opens the level and takes its price (the caller checks the balance). Nothing without an
// episode record, for a bare star count, or for a level that is open already.
void unlockLevel(int episode, int level);
// An extra level without an entry is given a locked record (when its episode has one).
bool isExtraLevelLocked(int episode, int level);
// Opens an extra level that has a record, using one key; without a key nothing changes.
void unlockExtraLevel(int episode, int level);
// True when the level has an entry of any kind.
bool isLevelPlayed(int episode, int level);

// --- Results.
int getCollectableCount(int episode, int level);
int64_t getHighScore(int episode, int level);
int64_t getEpisodeTotalScore(int episode);
// Episodes 1 to 4; the Christmas episode is not counted.
int64_t getTotalScore();
// Keeps the best result of a cleared level (most stars, highest score, lowest time) and
// reports the score achievements that the total passes.
void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int64_t score,
                                        double clearTime);

// --- Special items (big coin, key, costume of a chest).
// False when `itemId` is given and owned, or when the category was collected in the level.
bool canSpecialItemAppear(int episode, int level, int category, std::optional<int> itemId = {});
// Records the item's category as collected in the level; a costume or key joins the
// inventory.
void updateSpecialItemIngame(int episode, int level, const std::shared_ptr<GenericItem>& item);

inline constexpr double MAX_CLEAR_TIME = 1000;

}  // namespace quop
