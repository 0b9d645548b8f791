/*
 * Reads and updates the progress held in the current save record: episode flags, level locks, best
 * results and special items. A level's entry is absent, a bare star count or a full record, and
 * the functions branch on that kind because each shape answers differently. Unlocking and clearing
 * also reach beyond the level, to coins, keys and achievements.
 */
#include "persist/progress.h"

#include <algorithm>

#include "core/constants.h"
#include "engine/base/log.h"
#include "persist/achievements.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "persist/save_record_fields.h"

namespace quop {
using namespace episode_fields;
using namespace level_record_fields;

bool isEpisodeUnlocked(int episode) {
  // Regular episodes run from 1 to EPISODE_COUNT and special ones start just above
  // SPECIAL_EPISODE_START, which is itself only the boundary.
  if (!((episode >= 1 && episode <= EPISODE_COUNT) || episode > SPECIAL_EPISODE_START))
    return false;
  TablePtr e = episodeRecord(episode);
  return e && UNLOCKED.get(*e, false);
}

void unlockEpisode(int episode) { UNLOCKED.set(*episodeRecord(episode, true), true); }

// Looks for the first episode from 2 on that lacks the unlocked field. Presence is tested, not the
// value, and EPISODE_COUNT + 1 means that none is left.
int getEpisodeIndexNeedUnlock() {
  for (int e = 2; e <= EPISODE_COUNT; ++e) {
    TablePtr record = episodeRecord(e);
    if (!record || !UNLOCKED.in(*record)) return e;
  }
  return EPISODE_COUNT + 1;
}

bool isEpisodeCutscenePlayed(int episode) {
  TablePtr e = episodeRecord(episode);
  return e && CUTSCENE_PLAYED.get(*e, false);
}

void markEpisodeCutscenePlayed(int episode, bool played) {
  CUTSCENE_PLAYED.set(*episodeRecord(episode, true), played);
}

bool isLevelInNormalLockedList(int episode, int level) {
  return (episode == 1 && level >= 16 && level <= 20) ||
         (episode == 2 && level >= 11 && level <= 20);
}

int getLevelPrice(int episode, int level) {
  return episode == 1 || episode == 2 ? episode * 100 : 0;
}

// The order of the tests decides. A bare count is locked, a record with a stored lock speaks for
// itself, and the rest follow the fixed ranges: without an entry, level 16 of episode 1 is locked
// and level 15 is open.
bool isLevelLocked(int episode, int level) {
  LevelEntry entry = levelEntry(episode, level);
  if (entry.kind == LevelEntry::Bare) return true;
  // A record made by a clear has no lock field, so the raw value is tested before it is trusted
  // over the ranges.
  if (entry.kind == LevelEntry::Record && IS_LOCKED.raw(*entry.record).isBool())
    return IS_LOCKED.get(*entry.record);
  return isLevelInNormalLockedList(episode, level);
}

void unlockLevel(int episode, int level) {
  TablePtr e = episodeRecord(episode);
  if (!e || levelEntry(e, level).kind == LevelEntry::Bare) return;
  // A level already open (bought, or opened by a merged cloud copy) is not paid for again.
  if (!isLevelLocked(episode, level)) return;
  IS_LOCKED.set(*ensureLevelRecord(episode, level), false);
  // The price goes in as a negative change: a level of episode 2 takes 200 coins.
  updateCoinCount(-getLevelPrice(episode, level));
}

// This query can write. If the episode exists but the level has no entry, it stores a locked
// record, which unlockExtraLevel needs because it acts only on a record.
bool isExtraLevelLocked(int episode, int level) {
  TablePtr e = episodeRecord(episode);
  LevelEntry entry = levelEntry(e, level);
  if (entry.kind == LevelEntry::Record) return IS_LOCKED.get(*entry.record, true);
  if (entry.kind == LevelEntry::None && e) {
    auto record = Table::make();
    IS_LOCKED.set(*record, true);
    e->set(level, record);
  }
  return true;
}

void unlockExtraLevel(int episode, int level) {
  LevelEntry entry = levelEntry(episode, level);
  if (entry.kind != LevelEntry::Record) return;
  // The key is checked first: without one the level stays locked.
  if (!itemList()) {
    logWarning("there is no itemList!");
    return;
  }
  GenericItemPtr key = firstItemOfCategory(ITEM_KEY);
  if (!key || key->getCount() <= 0) {
    logWarning("Extra level ", episode, "-", level, " stays locked: there is no key");
    return;
  }
  IS_LOCKED.set(*entry.record, false);
  key->decreaseCount();
  // A used-up key leaves the inventory, so that no entry with a count of 0 stays behind.
  if (key->getCount() <= 0) removeInventoryEntry(*key);
}

bool isLevelPlayed(int episode, int level) {
  TablePtr e = episodeRecord(episode);
  return e && !e->get(level).isNil();
}

int getCollectableCount(int episode, int level) {
  LevelEntry entry = levelEntry(episode, level);
  if (entry.kind == LevelEntry::Bare) return entry.stars;
  if (entry.kind == LevelEntry::Record) return starCountOf(COUNT.get(*entry.record));
  return 0;
}

int64_t getHighScore(int episode, int level) {
  LevelEntry entry = levelEntry(episode, level);
  return entry.kind == LevelEntry::Record ? wholeField(*entry.record, HIGH_SCORE) : 0;
}

// Bare star counts hold no score and add nothing to the sum.
int64_t getEpisodeTotalScore(int episode) {
  TablePtr e = episodeRecord(episode);
  if (!e) return 0;
  int64_t total = 0;
  for (int level = 1; level <= LEVEL_COUNT; ++level) {
    LevelEntry entry = levelEntry(e, level);
    if (entry.kind == LevelEntry::Record) total += wholeField(*entry.record, HIGH_SCORE);
  }
  return total;
}

int64_t getTotalScore() {
  int64_t total = 0;
  for (int e = 1; e <= EPISODE_COUNT; ++e) total += getEpisodeTotalScore(e);
  return total;
}

// Stars, score and time are each kept at their best, so they may stem from different clears. After
// 3 stars, 9000 points and 40 seconds, a clear with 2 stars, 12000 points and 35 seconds leaves 3,
// 12000 and 35.
void updateHighScoreAndStarCountAndTime(int episode, int level, int stars, int64_t score,
                                        double clearTime) {
  TablePtr e = episodeRecord(episode, true);
  LevelEntry entry = levelEntry(e, level);
  if (entry.kind != LevelEntry::Record) {
    // A bare star count is a star count: a worse clear keeps its stars.
    auto record = Table::make();
    int64_t kept = entry.kind == LevelEntry::Bare ? std::max<int64_t>(entry.stars, stars) : stars;
    COUNT.set(*record, kept);
    HIGH_SCORE.set(*record, score);
    CLEAR_TIME.set(*record, clearTime);
    e->set(level, record);
  } else {
    Table& r = *entry.record;
    // A record may exist without results, for example after unlockLevel, so each field is tested
    // for presence before it is compared.
    COUNT.set(r, COUNT.in(r) ? std::max<int64_t>(wholeField(r, COUNT), stars) : stars);
    HIGH_SCORE.set(r,
                   HIGH_SCORE.in(r) ? std::max<int64_t>(wholeField(r, HIGH_SCORE), score) : score);
    CLEAR_TIME.set(r, CLEAR_TIME.in(r)
                          ? std::min(realField(r, CLEAR_TIME, MAX_CLEAR_TIME), clearTime)
                          : clearTime);
  }
  static const std::pair<int64_t, const char*> kScores[] = {
      {15000, "score_1001"}, {30000, "score_1002"},  {50000, "score_1003"},
      {75000, "score_1004"}, {105000, "score_1005"}, {145000, "score_1006"}};
  // The total is taken after the new score is stored, so this clear counts. The comparison is
  // strict: 15000 earns nothing, 15001 earns score_1001. A total of 60000 reports the first three,
  // and does so again at later clears.
  int64_t total = getTotalScore();
  for (const auto& [threshold, id] : kScores)
    if (total > threshold) updateAchievement(id, 100);
}

bool canSpecialItemAppear(int episode, int level, int category, std::optional<int> itemId) {
  // An item already owned does not appear again in any level. Without an item id, only this
  // level's record decides.
  if (itemId && hasItemById(category, *itemId)) return false;
  LevelEntry entry = levelEntry(episode, level);
  if (entry.kind != LevelEntry::Record) return true;
  TablePtr collected = SPECIAL_ITEM.get(*entry.record);
  return !collected || !collected->has(category);
}

void updateSpecialItemIngame(int episode, int level, const GenericItemPtr& item) {
  if (!item) return;
  TablePtr record = ensureLevelRecord(episode, level);
  // The key marks the category as collected, even with false as its value, because
  // canSpecialItemAppear asks only whether the key is there.
  SPECIAL_ITEM.ensure(*record)->set(item->getCategory(), false);
  // A big coin's coins are in the level's coin count.
  if (item->getCategory() == ITEM_SUIT || item->getCategory() == ITEM_KEY)
    obtainItemWithoutMoney(item);
}

}  // namespace quop
