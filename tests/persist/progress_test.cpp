/*
 * Drives the episode and level progress functions against an in-memory save record and checks both
 * their answers and what they leave behind in coins, items and achievements. SaveData() is shared
 * by a test's steps, so later expectations build on earlier calls. A level's entry may be absent,
 * a bare star count or a table of fields, and tests plant these shapes directly to see how the
 * functions read them. Some calls that look like questions also write to the record, so reordering
 * lines can change a result.
 */
#include "persist/progress.h"

#include <cmath>

#include "core/constants.h"
#include "engine/services/game_service.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

class ProgressTest : public SaveTest {
 protected:
  // The base set-up has to run before the restore. Until a restore has run, memory holds only the
  // initial record and persistSaveData refuses to write it.
  void SetUp() override {
    SaveTest::SetUp();
    restoreSaveData();
  }
  // Plants an entry without going through the progress functions, replacing what the level had. An
  // episode table made here has no "unlocked" field, so planting a level does not by itself unlock
  // its episode.
  static void setEntry(int episode, int level, Value entry) {
    TablePtr e = SaveData()->get(episode).asTable();
    if (!e) {
      e = Table::make();
      SaveData()->set(episode, e);
    }
    e->set(level, std::move(entry));
  }
  // Builds any small table with string keys, so it also serves for an episode's record and for the
  // nested specialItem table.
  static TablePtr levelRecord(std::initializer_list<std::pair<const char*, Value>> fields) {
    auto t = Table::make();
    for (const auto& [k, v] : fields) t->set(k, v);
    return t;
  }
  // Neither step is checked for null: the episode must have a table and the level's entry must be
  // a table, not a bare star count.
  static TablePtr entryOf(int episode, int level) {
    return SaveData()->get(episode).asTable()->get(level).asTable();
  }
};

TEST_F(ProgressTest, EpisodesOpenAndRememberTheirCutscene) {
  EXPECT_FALSE(isEpisodeUnlocked(1));
  // The answer is 2 although episode 1 is closed as well, so it cannot be read as the first closed
  // episode.
  EXPECT_EQ(getEpisodeIndexNeedUnlock(), 2);
  unlockEpisode(1);
  unlockEpisode(2);
  unlockEpisode(CHRISTMAS_EPISODE_INDEX);
  unlockEpisode(7);  // no such episode: recorded, never open
  EXPECT_TRUE(isEpisodeUnlocked(2));
  EXPECT_TRUE(isEpisodeUnlocked(CHRISTMAS_EPISODE_INDEX));
  EXPECT_FALSE(isEpisodeUnlocked(7));
  // Episodes 1 and 2 are recorded and 3 is the first gap; the records for 7 and the Christmas
  // episode do not move the answer.
  EXPECT_EQ(getEpisodeIndexNeedUnlock(), 3);
  SaveData()->set(3, levelRecord({{"unlocked", false}}));
  EXPECT_EQ(getEpisodeIndexNeedUnlock(), 4) << "an unlocked field of any value counts";
  unlockEpisode(4);
  EXPECT_EQ(getEpisodeIndexNeedUnlock(), 5);
  EXPECT_FALSE(isEpisodeCutscenePlayed(1));
  markEpisodeCutscenePlayed(1, true);
  EXPECT_TRUE(isEpisodeCutscenePlayed(1));
  // Even marking a cutscene as not played makes a record for an episode that had none.
  markEpisodeCutscenePlayed(9, false);
  EXPECT_TRUE(SaveData()->get(9).isTable());
}

TEST_F(ProgressTest, LevelLocksFollowTheRecordElseTheDefaultList) {
  unlockEpisode(1);
  unlockEpisode(3);
  struct Case {
    const char* name;
    int episode, level;
    Value entry;  // nothing: no entry
    bool locked;
  };
  const Case cases[] = {
      {"episode 1 level 17 without a record", 1, 17, Value(), true},
      {"episode 1 level 15", 1, 15, Value(), false},
      {"episode 2 level 11 without an episode record", 2, 11, Value(), true},
      {"episode 3 has no default locks", 3, 18, Value(), false},
      {"open record inside the list", 1, 18, levelRecord({{"isLocked", false}}), false},
      {"locked record outside the list", 1, 3, levelRecord({{"isLocked", true}}), true},
      {"record without a lock", 1, 19, levelRecord({{"count", 2}}), true},
      {"bare star count", 1, 2, Value(3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without an entry must skip setEntry, which would create the episode's table; the
    // episode 2 case needs that table to be absent.
    if (!c.entry.isNil()) setEntry(c.episode, c.level, c.entry);
    EXPECT_EQ(isLevelLocked(c.episode, c.level), c.locked);
  }
}

TEST_F(ProgressTest, UnlockingALevelTakesItsPriceOnce) {
  unlockEpisode(1);
  unlockEpisode(3);
  updateCoinCount(1000);
  // Level 17 is locked by default and has no entry yet. The unlock takes 100 of the 1000 coins and
  // writes an open record, which is enough for isLevelPlayed to answer true although nobody has
  // played it.
  unlockLevel(1, 17);
  EXPECT_EQ(getCoinCount(), 900);
  EXPECT_FALSE(isLevelLocked(1, 17));
  EXPECT_TRUE(isLevelPlayed(1, 17));
  unlockLevel(1, 17);
  EXPECT_EQ(getCoinCount(), 900) << "an open level is not paid for again";
  unlockLevel(3, 5);
  EXPECT_EQ(getCoinCount(), 900) << "episode 3 levels cost nothing";
  EXPECT_EQ(getLevelPrice(2, 12), 200);
  EXPECT_EQ(getLevelPrice(4, 12), 0);
  // Without an episode record, and for a bare star count, nothing changes.
  unlockLevel(2, 12);
  EXPECT_FALSE(isLevelPlayed(2, 12));
  setEntry(1, 16, Value(2));
  unlockLevel(1, 16);
  EXPECT_TRUE(isLevelLocked(1, 16));
  // Neither the 200 coins for level 2-12 nor the price of level 1-16 was taken, because the calls
  // that changed no lock also charged nothing.
  EXPECT_EQ(getCoinCount(), 900);
}

TEST_F(ProgressTest, ExtraLevelsAreLockedUntilAKeyOpensThem) {
  unlockEpisode(2);
  // Asking has a side effect: when the episode has a record but the level has no entry, a locked
  // one is stored. unlockExtraLevel depends on that entry.
  EXPECT_TRUE(isExtraLevelLocked(2, 22));
  EXPECT_TRUE(isLevelPlayed(2, 22)) << "the question leaves a locked record";
  EXPECT_TRUE(entryOf(2, 22)->getBool("isLocked"));
  EXPECT_TRUE(isExtraLevelLocked(3, 22));
  EXPECT_FALSE(isLevelPlayed(3, 22)) << "nothing is made without an episode record";

  // Without a key (or without any inventory) the level stays locked.
  LogCapture log;
  unlockExtraLevel(2, 22);
  EXPECT_TRUE(log.contains("there is no itemList!"));
  EXPECT_TRUE(isExtraLevelLocked(2, 22));
  // The costume creates the item list, so the next attempt gets past the missing-inventory case
  // and fails for want of a key instead.
  obtainItemWithoutMoney(GenericItem::create(ITEM_SUIT, 2, TYPE_EQUIPMENT));
  unlockExtraLevel(2, 22);
  EXPECT_TRUE(isExtraLevelLocked(2, 22));

  obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  EXPECT_EQ(getKeyCount(), 2);
  unlockExtraLevel(2, 22);
  EXPECT_FALSE(isExtraLevelLocked(2, 22));
  EXPECT_EQ(getKeyCount(), 1);
  // Called only for its side effect: it stores the locked record that unlockExtraLevel then opens.
  // Without it the second key would stay unspent, as happens for level 24 below.
  isExtraLevelLocked(2, 23);
  unlockExtraLevel(2, 23);
  EXPECT_EQ(getKeyCount(), 0);
  EXPECT_FALSE(hasItemById(ITEM_KEY, 1)) << "the last key's entry is removed";
  // The one item left is the costume obtained earlier.
  EXPECT_EQ(SaveData()->getTable("itemList")->length(), 1u);
  // A missing entry or a bare star count is left alone, and no key is spent on it.
  obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  unlockExtraLevel(2, 24);
  setEntry(2, 25, Value(1));
  unlockExtraLevel(2, 25);
  EXPECT_TRUE(isExtraLevelLocked(2, 25));
  EXPECT_EQ(getKeyCount(), 1);
}

TEST_F(ProgressTest, ABareStarCountReadsAsStarsOfALockedLevel) {
  setEntry(1, 4, Value(2));
  EXPECT_EQ(getCollectableCount(1, 4), 2);
  EXPECT_EQ(getHighScore(1, 4), 0);
  EXPECT_TRUE(isLevelLocked(1, 4));
  EXPECT_TRUE(isLevelPlayed(1, 4));
  EXPECT_TRUE(canSpecialItemAppear(1, 4, ITEM_BIG_COIN));
  setEntry(1, 5, levelRecord({{"highScore", 900}}));
  // Level 4 adds 0 and level 5 adds 900, so mixing both entry shapes in one episode still gives a
  // usable total.
  EXPECT_EQ(getEpisodeTotalScore(1), 900) << "a bare count has no score";
}

// The save file is the player's to edit: numbers no game wrote read as the nearest sane
// value, and totals over every level never overflow.
TEST_F(ProgressTest, NumbersNoGameWroteReadSafely) {
  struct Case {
    const char* name;
    Value entry;
    int stars;
    int64_t score;
  };
  // Star counts outside 0 to 3 are clamped, so 7 reads as 3 and -2 as 0, but 2.5 is not rounded
  // and reads as 0. A score is not clamped: beyond 2^53, where doubles stop holding every whole
  // number, it reads as 0.
  const Case cases[] = {
      {"too many stars", levelRecord({{"count", 7}}), 3, 0},
      {"fewer than none", levelRecord({{"count", -2}}), 0, 0},
      {"a fraction", levelRecord({{"count", 2.5}}), 0, 0},
      {"not a number", levelRecord({{"count", std::nan("")}, {"highScore", "lots"}}), 0, 0},
      {"a bare count too large", Value(9e15), 3, 0},
      {"a score beyond exact numbers", levelRecord({{"highScore", 4e18}}), 0, 0},
      {"the largest exact score", levelRecord({{"highScore", 9007199254740992.0}}), 0,
       9007199254740992},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setEntry(2, 3, c.entry);
    EXPECT_EQ(getCollectableCount(2, 3), c.stars);
    EXPECT_EQ(getHighScore(2, 3), c.score);
  }
  auto everyLevel = [](double count, double score) {
    for (int e = 1; e <= EPISODE_COUNT; ++e)
      for (int l = 1; l <= LEVEL_COUNT; ++l)
        setEntry(e, l, levelRecord({{"count", count}, {"highScore", score}}));
  };
  // Three such scores would already exceed a signed 64-bit sum, so they have to be dropped before
  // adding.
  everyLevel(3, 4e18);
  EXPECT_EQ(getTotalScore(), 0) << "scores beyond exact numbers count nothing";
  // The count is the largest 32-bit int, so adding two of them unclamped would overflow an int.
  // Clamped to 3 each, 20 levels give 60.
  everyLevel(2147483647.0, 9007199254740992.0);
  // The product is about 9.0e17, well inside the signed 64-bit limit of about 9.2e18.
  EXPECT_EQ(getTotalScore(), 100 * 9007199254740992);
  signIn();
  checkForEpisodeAchievements(1);
  steps(1);
  EXPECT_EQ(service->achievement("mac_achv_1002"), 100) << "60 stars at most in levels 1 to 20";
  EXPECT_EQ(service->achievement("mac_achv_1003"), 100);
}

TEST_F(ProgressTest, AClearKeepsTheBestResult) {
  struct Case {
    const char* name;
    Value before;
    int stars;
    int64_t score;
    double time;
    int expectedStars;
    int64_t expectedScore;
    double expectedTime;
  };
  // Stars, score and time are each compared on their own, with a lower time being better. A bare
  // count of 3 followed by a 1-star clear keeps the 3 stars yet takes the score 400 and the time
  // 60, since a bare count holds neither.
  const Case cases[] = {
      {"first clear", Value(), 2, 5000, 40, 2, 5000, 40},
      {"worse clear after a 3-star one",
       levelRecord({{"count", 3}, {"highScore", 9000}, {"clearTime", 30}}), 2, 7000, 45, 3, 9000,
       30},
      {"better clear", levelRecord({{"count", 1}, {"highScore", 100}, {"clearTime", 80}}), 3, 800,
       20, 3, 800, 20},
      {"record missing fields takes the new ones", levelRecord({{"isLocked", false}}), 1, 10, 99, 1,
       10, 99},
      {"bare count of 3, then a 1-star clear", Value(3), 1, 400, 60, 3, 400, 60},
      {"bare count of 1, then a 2-star clear", Value(1), 2, 400, 60, 2, 400, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropping the whole episode keeps one case's best result out of the next, and makes the first
    // clear start without even an episode table.
    SaveData()->remove(1);
    if (!c.before.isNil()) setEntry(1, 6, c.before);
    updateHighScoreAndStarCountAndTime(1, 6, c.stars, c.score, c.time);
    EXPECT_EQ(getCollectableCount(1, 6), c.expectedStars);
    EXPECT_EQ(getHighScore(1, 6), c.expectedScore);
    EXPECT_EQ(entryOf(1, 6)->getNumber("clearTime"), c.expectedTime);
  }
  // The lock and the collected items are left as they were.
  setEntry(1, 7,
           levelRecord({{"isLocked", false}, {"specialItem", levelRecord({{"500", false}})}}));
  updateHighScoreAndStarCountAndTime(1, 7, 3, 1, 1);
  // The default of true makes a lost isLocked field fail the check, not just a changed one.
  EXPECT_FALSE(entryOf(1, 7)->getBool("isLocked", true));
  EXPECT_TRUE(entryOf(1, 7)->getTable("specialItem"));
}

TEST_F(ProgressTest, TotalsCountEpisodesOneToFourAndPassThresholdsEachOnItsOwn) {
  updateHighScoreAndStarCountAndTime(1, 1, 3, 20000, 10);
  updateHighScoreAndStarCountAndTime(2, 21, 3, 11000, 10);
  updateHighScoreAndStarCountAndTime(CHRISTMAS_EPISODE_INDEX, 1, 3, 99999, 10);
  EXPECT_EQ(getEpisodeTotalScore(1), 20000);
  EXPECT_EQ(getEpisodeTotalScore(CHRISTMAS_EPISODE_INDEX), 99999);
  // 20000 from episode 1 plus 11000 from episode 2; the Christmas episode's 99999 stays out of the
  // total.
  EXPECT_EQ(getTotalScore(), 31000);
  signIn();
  // 31000 plus 25000 passes the thresholds 15000, 30000 and 50000 in one go but stays below 75000,
  // so three achievements are expected and the fourth is not.
  updateHighScoreAndStarCountAndTime(3, 1, 3, 25000, 10);  // 56000 in all
  steps(1);
  for (const char* passed : {"mac_score_1001", "mac_score_1002", "mac_score_1003"})
    EXPECT_EQ(service->achievement(passed), 100.0) << passed;
  EXPECT_FALSE(service->achievement("mac_score_1004"));
}

// Each score achievement needs a total above its threshold: reaching it is not enough.
TEST_F(ProgressTest, AScoreAchievementNeedsATotalAboveItsThreshold) {
  const std::pair<int64_t, const char*> thresholds[] = {
      {15000, "mac_score_1001"}, {30000, "mac_score_1002"},  {50000, "mac_score_1003"},
      {75000, "mac_score_1004"}, {105000, "mac_score_1005"}, {145000, "mac_score_1006"}};
  // Looks in the record's own list of completed achievements, so this test needs no sign-in and no
  // steps. A record without the list counts as nothing completed.
  auto completed = [](const char* id) {
    TablePtr list = SaveData()->getTable("localCompletedAchievement");
    if (!list) return false;
    for (const Value& v : list->listValues())
      if (v == Value(id)) return true;
    return false;
  };
  for (const auto& [threshold, id] : thresholds) {
    SCOPED_TRACE(id);
    // A fresh record is needed for each threshold: the 1 point left in level 2 would otherwise
    // make the next total 30001 instead of 30000.
    setSaveData(Table::make());
    updateHighScoreAndStarCountAndTime(1, 1, 3, threshold, 10);
    EXPECT_EQ(getTotalScore(), threshold);
    EXPECT_FALSE(completed(id)) << "at the threshold";
    // The extra point goes to another level because level 1 keeps only its best score, while the
    // total adds levels up: 15000 + 1 = 15001.
    updateHighScoreAndStarCountAndTime(1, 2, 3, 1, 10);
    EXPECT_TRUE(completed(id)) << "one above it";
  }
}

TEST_F(ProgressTest, SpecialItemsAppearUntilCollectedOrOwned) {
  unlockEpisode(1);
  EXPECT_TRUE(canSpecialItemAppear(1, 3, ITEM_BIG_COIN));
  EXPECT_TRUE(canSpecialItemAppear(5, 3, ITEM_KEY)) << "no episode record";
  updateSpecialItemIngame(1, 3, GenericItem::create(ITEM_BIG_COIN, 0, TYPE_PERMANENT));
  EXPECT_FALSE(canSpecialItemAppear(1, 3, ITEM_BIG_COIN));
  // Collection is noted per item, so taking the coin does not hide a key in the same level.
  EXPECT_TRUE(canSpecialItemAppear(1, 3, ITEM_KEY));
  EXPECT_FALSE(hasItemById(ITEM_BIG_COIN, 0)) << "a big coin adds nothing more";

  updateSpecialItemIngame(1, 4, GenericItem::create(ITEM_SUIT, 3, TYPE_EQUIPMENT));
  EXPECT_TRUE(hasItemById(ITEM_SUIT, 3));
  // Level 9 has collected nothing, so the refusal comes from the inventory. Ownership is matched
  // by costume number, which is why costume 5 can still appear.
  EXPECT_FALSE(canSpecialItemAppear(1, 9, ITEM_SUIT, 3)) << "an owned costume is never offered";
  EXPECT_TRUE(canSpecialItemAppear(1, 9, ITEM_SUIT, 5));
  updateSpecialItemIngame(1, 5, GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));
  EXPECT_EQ(getKeyCount(), 1);

  // A bare star count keeps its stars when it gets a record for the item.
  setEntry(1, 8, Value(2));
  updateSpecialItemIngame(1, 8, GenericItem::create(ITEM_BIG_COIN, 0, TYPE_PERMANENT));
  EXPECT_EQ(getCollectableCount(1, 8), 2);
  EXPECT_FALSE(canSpecialItemAppear(1, 8, ITEM_BIG_COIN));
}

}  // namespace
}  // namespace quop
