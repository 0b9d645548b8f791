/*
 * Checks how a cloud copy of the save is merged into the local record, and what the export hands
 * out. A copy is written as an image and passed by name to the merge entry point as bytes plus a
 * length, the way outside callers do it. The merge reads it, combines the fields by their own
 * rules, saves the result locally without sending it to the cloud again and refreshes the level
 * selection, which the fixture counts. Copies that cannot be read leave both record and file as
 * they were.
 */
#include "persist/cloud_merge.h"

#include "core/constants.h"
#include "engine/services/cloud_save.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "persist/profiles.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

class CloudMergeTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // Replaces the UI function by a counter, so a test can tell a merge that ran from one that was
    // turned away. The function captures this fixture.
    functions().define("refreshLevelSelectionUI", [this](CallArgs) {
      ++refreshes;
      return Value();
    });
  }
  void TearDown() override {
    // Taken out before the fixture ends, since the function table would otherwise keep a function
    // that points to a destroyed object.
    functions().define("refreshLevelSelectionUI", nullptr);
    SaveTest::TearDown();
  }
  // The cloud copy as a record of its own, passed to the merge as the platform does.
  static void mergeCopy(const TablePtr& cloud) {
    // A failed assertion in here ends this helper but not the calling test, which then goes on
    // without a merge.
    auto image = PlutoPersist::saveToBuffer({}, cloud);
    ASSERT_TRUE(image);
    std::string bytes(image->begin(), image->end());
    callByName(CLOUD_MERGE_ENTRY_POINT, {bytes, static_cast<double>(bytes.size())});
  }
  // Keys may be numbers, as for episodes and levels, or names, as for fields; records nest to
  // build a whole save.
  static TablePtr record(std::initializer_list<std::pair<Value, Value>> fields) {
    auto t = Table::make();
    for (const auto& [k, v] : fields) t->set(k, v);
    return t;
  }
  static TablePtr levelOf(const TablePtr& save, int episode, int level) {
    TablePtr e = save->get(episode).asTable();
    return e ? e->get(level).asTable() : nullptr;
  }
  int refreshes = 0;
};

TEST_F(CloudMergeTest, FieldsMergeByTheirRules) {
  restoreSaveData();
  // Local: 2 stars and 40 s on 1-3, a locked 1-17, 1000 coins, a key, tutorial card 2.
  updateHighScoreAndStarCountAndTime(1, 3, 2, 5000, 40);
  // Written straight into the episode record, because the merge must let the unlocked state of the
  // cloud win over this lock.
  SaveData()->get(1).asTable()->set(17, record({{"isLocked", true}}));
  SaveData()->set("coinCount", 1000);
  SaveData()->set("hintCostumeAvailable", 2);
  setTutorialPlayed(2, true);
  obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE));

  // One item of each kind: the merge takes over the suit, but neither the consumable key nor the
  // permanent bomb.
  auto cloudItems = Table::list({GenericItem::create(ITEM_SUIT, 5, TYPE_EQUIPMENT),
                                 GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE),
                                 GenericItem::create(ITEM_BOMB, 1, TYPE_PERMANENT)});
  auto cloud = record({
      {"version", SAVEDATA_VERSION},
      {1, record({{"unlocked", true},
                  {3, record({{"count", 3}, {"highScore", 4000}, {"clearTime", 35}})},
                  {17, record({{"isLocked", false}})},
                  {5, Value(2)}})},
      {2, record({{"cutscenePlayed", true}, {11, record({{"count", 1}})}})},
      {CHRISTMAS_EPISODE_INDEX, record({{"unlocked", true}})},
      {"coinCount", 5000},
      {"hintCostumeAvailable", 9},
      {"hintHalloweenCostumeAvailable", 4},
      {"actionButtonTutorialCompleted", true},
      {"tutorialPlayed", record({{5, true}, {6, false}})},
      {"itemList", cloudItems},
      {"costume", 5},
      {"deadCount", 300},
  });
  mergeCopy(cloud);

  EXPECT_EQ(getCollectableCount(1, 3), 3) << "local 2 stars, cloud 3";
  EXPECT_EQ(getHighScore(1, 3), 5000) << "the larger score";
  EXPECT_EQ(levelOf(SaveData(), 1, 3)->getNumber("clearTime"), 35) << "local 40 s, cloud 35 s";
  EXPECT_FALSE(isLevelLocked(1, 17)) << "unlocked in the cloud copy";
  EXPECT_TRUE(isEpisodeUnlocked(1));
  EXPECT_TRUE(isEpisodeCutscenePlayed(2));
  EXPECT_EQ(getCollectableCount(2, 11), 1);
  EXPECT_EQ(getCollectableCount(1, 5), 2) << "a bare count of the cloud is its stars";
  // Turning the bare count into a level record must not invent a lock state that neither side had.
  EXPECT_FALSE(levelOf(SaveData(), 1, 5)->has("isLocked")) << "the default lock rules decide";
  EXPECT_FALSE(isEpisodeUnlocked(CHRISTMAS_EPISODE_INDEX)) << "the Christmas episode stays";
  EXPECT_EQ(getCoinCount(), 1000) << "coins are not merged";
  EXPECT_EQ(getHintCostumeAvailableCount(), 2) << "the local counter";
  // The cloud has 4 and the local record has no such counter; even then the cloud value is not
  // taken.
  EXPECT_EQ(getHintHalloweenCostumeAvailableCount(), 0);
  EXPECT_EQ(isActionButtonTutorialCompleted(), true);
  EXPECT_TRUE(isTutorialPlayed(2));
  EXPECT_TRUE(isTutorialPlayed(5));
  EXPECT_FALSE(isTutorialPlayed(6));
  EXPECT_TRUE(hasItemById(ITEM_SUIT, 5)) << "a costume owned only in the cloud copy";
  EXPECT_EQ(getKeyCount(), 1) << "a cloud key is not";
  // The local key and the merged suit make 2, so a longer list would mean that the bomb or a
  // second key came in.
  EXPECT_FALSE(SaveData()->getTable("itemList")->length() > 2);
  EXPECT_EQ(getCurrentCostume(), 0);
  EXPECT_EQ(SaveData()->getNumber("deadCount"), 0);
  EXPECT_EQ(SaveData()->getNumber("version"), SAVEDATA_VERSION);
  EXPECT_EQ(refreshes, 1);

  // The merged record was saved, without the cloud.
  EXPECT_FALSE(localCloudSave()->triggerPending());
  // Reading the file back shows that the merge did its own save; no test code has saved the record
  // since.
  restart();
  restoreSaveData();
  EXPECT_TRUE(hasItemById(ITEM_SUIT, 5));
}

TEST_F(CloudMergeTest, LevelsPresentOnOneSideOnly) {
  restoreSaveData();
  // Replaces the whole episode record, so level 4 is the one local level and level 6 exists in the
  // cloud alone.
  SaveData()->set(1, record({{4, Value(3)}}));  // a local bare star count
  auto cloud = record({{1, record({{
                                       4,
                                       record({{"count", 1}, {"highScore", 700}}),
                                   },
                                   {6, record({{"highScore", 90}})}})}});
  mergeCopy(cloud);
  // Stars and score are chosen separately: 3 stars come from the local side, and the score 700
  // from the cloud, whose level has 1 star.
  EXPECT_EQ(getCollectableCount(1, 4), 3) << "the local bare count keeps its stars";
  EXPECT_EQ(getHighScore(1, 4), 700);
  EXPECT_EQ(getHighScore(1, 6), 90);
  // A field missing on both sides stays missing; a time of 0 filled in here would pass for the
  // best one in later merges.
  EXPECT_FALSE(levelOf(SaveData(), 1, 6)->has("clearTime")) << "neither side has a time";
  EXPECT_FALSE(levelOf(SaveData(), 1, 6)->has("isLocked"));
}

// The copy is outside input: one that is not a save record of this version merges nothing.
TEST_F(CloudMergeTest, ACopyOfAnotherVersionOrThatDoesNotReadMergesNothing) {
  restoreSaveData();
  SaveData()->set("coinCount", 10);
  persistSaveData(false);
  // An image that reads well but holds a node tree where a save record is expected.
  auto level = Node::create();
  auto levelImage = PlutoPersist::saveToBuffer({}, level.get());
  struct Case {
    const char* name;
    std::string bytes;
    double length;
    // Whether the merge got far enough to write the current version into the local record. The
    // copy of another version does: nothing of it is merged, yet the record is stamped, saved and
    // the UI refreshed.
    bool stamped;
  };
  // Carries an unlocked episode 1, so that a merge that ignored the version would show in
  // isEpisodeUnlocked(1).
  auto other = PlutoPersist::saveToBuffer(
      {}, record({{"version", 110101}, {1, record({{"unlocked", true}})}}));
  std::string good(other->begin(), other->end());
  const Case cases[] = {
      {"another version", good, static_cast<double>(good.size()), true},
      {"garbage", "no image here", 13, false},
      {"cut short by its length", good, static_cast<double>(good.size() - 5), false},
      {"a length beyond the buffer", good.substr(0, 20), 1e9, false},
      {"a node tree", std::string(levelImage->begin(), levelImage->end()), 1e9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets a version other than the current one in memory and, through the save, in the file.
    // Without it the stamp of the first case would still be there in the later ones.
    SaveData()->set("version", 1);
    persistSaveData(false);
    refreshes = 0;
    callByName(CLOUD_MERGE_ENTRY_POINT, {c.bytes, c.length});
    EXPECT_FALSE(isEpisodeUnlocked(1));
    EXPECT_EQ(getCoinCount(), 10);
    EXPECT_EQ(SaveData()->getNumber("version") == SAVEDATA_VERSION, c.stamped);
    EXPECT_EQ(refreshes, c.stamped ? 1 : 0);
    EXPECT_FALSE(localCloudSave()->triggerPending()) << "never saved with the cloud";
    // Reads the file directly and not through a restore, which would replace the record in memory.
    LoadedImage file = PlutoPersist::loadRecord(saveFilePath().string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file.root.asTable()->getNumber("version") == SAVEDATA_VERSION, c.stamped)
        << "the stamped record is saved, else the file is left alone";
  }
}

TEST_F(CloudMergeTest, AMergeBeforeTheRestoreLoadsTheRecordFirst) {
  restoreSaveData();
  updateCoinCount(77);
  unlockEpisode(2);
  persistSaveData(false);
  restart();
  ASSERT_FALSE(initialRestoreDone());
  // The file holds coins and episode 2. If the merge worked on the initial record and saved that,
  // both would be overwritten.
  mergeCopy(record({{1, record({{"unlocked", true}})}}));
  EXPECT_TRUE(initialRestoreDone());
  EXPECT_EQ(getCoinCount(), 77) << "the file's record, not the initial one";
  EXPECT_TRUE(isEpisodeUnlocked(1));
  EXPECT_TRUE(isEpisodeUnlocked(2));
}

// The distributor edition before a profile is chosen: the file was read once, and a cloud copy
// merges into the profile set in memory instead of reading the file again.
TEST_F(CloudMergeTest, WithoutACurrentProfileAMergeKeepsTheProfilesNotYetSaved) {
  persistSwitches().distributorEdition = true;
  ASSERT_FALSE(restoreSaveData());
  ASSERT_TRUE(addProfile("Ann"));  // not saved yet
  updateHighScoreAndStarCountAndTime(1, 3, 1, 100, 50);
  // The second copy meets a record that has already been merged and saved; the profile must
  // survive that as well.
  for (int copy = 0; copy < 2; ++copy)
    mergeCopy(record({{1, record({{3, record({{"count", 3}, {"clearTime", 35.0}})}})}}));
  EXPECT_EQ(getAllProfileNames(), std::vector<std::string>{"Ann"});
  EXPECT_EQ(getCurrentProfileName(), "Ann");
  // The same table, not an equal one: what the merge writes to the current record lands in the
  // profile that gets saved.
  ASSERT_EQ(SaveData(), SaveDatas()->getTable("Ann"));
  EXPECT_EQ(getCollectableCount(1, 3), 3);
  restart();
  persistSwitches().distributorEdition = true;
  ASSERT_TRUE(restoreSaveData()) << "the merge's save wrote the profile";
  EXPECT_EQ(getCollectableCount(1, 3), 3);
  EXPECT_DOUBLE_EQ(levelOf(SaveData(), 1, 3)->getNumber("clearTime"), 35.0);
}

TEST_F(CloudMergeTest, TheExportIsTheImageOfTheCurrentRecord) {
  restoreSaveData();
  updateCoinCount(42);
  Value copy = callByName(CLOUD_EXPORT_ENTRY_POINT, {});
  ASSERT_TRUE(copy.isText());
  // The text is a byte container here, so its size is passed along instead of relying on a
  // terminating zero.
  LoadedImage image = PlutoPersist::loadRecordFromBuffer(
      std::span(reinterpret_cast<const uint8_t*>(copy.asText().data()), copy.asText().size()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image.root.asTable()->getNumber("coinCount"), 42);
  // Through the local cloud: a save's copy merged back on another start changes nothing.
  persistSaveData();
  steps(1);
  ASSERT_TRUE(localCloudSave()->deliverKeptCopy());
  EXPECT_EQ(getCoinCount(), 42);
  // Unchanged coins alone would also fit a copy that was not delivered; the one refresh shows that
  // the merge ran.
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace quop
