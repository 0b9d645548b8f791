#include "persist/save_data.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/constants.h"
#include "engine/base/clock.h"
#include "engine/services/cloud_save.h"
#include "engine/services/secure_store.h"
#include "persist/achievements.h"
#include "persist/cloud_merge.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/generic_item.h"
#include "persist/persist_files.h"
#include "persist/profiles.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

namespace fs = std::filesystem;

void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string imageOf(const Value& root) {
  auto image = PlutoPersist::saveToBuffer({}, root);
  return image ? std::string(image->begin(), image->end()) : std::string();
}

// A record with some progress in episode 1, level 2, and the tables on the way there.
struct Progress {
  TablePtr record = Table::make(), episode = Table::make(), level = Table::make();
  Progress() {
    record->set("coinCount", 30);
    record->set(1, episode);
    episode->set("unlocked", true);
    episode->set(2, level);
    level->set("highScore", 900);
  }
};

class SaveDataTest : public SaveTest {};

TEST_F(SaveDataTest, TheRecordComesBackAfterARestartWithItsItemsAndTheVersionStamp) {
  EXPECT_EQ(SaveData()->getNumber("version"), SAVEDATA_VERSION) << "the initial record";
  EXPECT_FALSE(initialRestoreDone());
  EXPECT_TRUE(restoreSaveData());
  EXPECT_TRUE(initialRestoreDone());
  unlockEpisode(2);
  updateCoinCount(250);
  obtainItemWithoutMoney(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "", 0));
  SaveData()->set("version", 110000);  // a record stamped by an older program
  ASSERT_TRUE(persistSaveData());
  restart();
  EXPECT_EQ(SaveData()->size(), 1u) << "nothing before the restore";
  ASSERT_TRUE(restoreSaveData());
  EXPECT_TRUE(isEpisodeUnlocked(2));
  EXPECT_EQ(getCoinCount(), 250);
  EXPECT_EQ(getKeyCount(), 1);
  EXPECT_EQ(SaveData()->getNumber("version"), SAVEDATA_VERSION);
}

// Every field of the record, and of the distributor edition's profile set, written and read
// back unchanged; both files also seed the save file's fuzz target.
TEST_F(SaveDataTest, EveryFieldComesBackAsItWasSaved) {
  struct Case {
    const char* name;
    bool distributor;
  };
  for (const Case& c : {Case{"record", false}, Case{"profile-set", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove(saveFilePath());
    restart();
    persistSwitches().distributorEdition = c.distributor;
    restoreSaveData();
    if (c.distributor) {
      addProfile("Ann");
      addProfile("Bob");
    }
    unlockEpisode(1);
    markEpisodeCutscenePlayed(1, true);
    updateHighScoreAndStarCountAndTime(1, 1, 3, 5200, 41.25);
    unlockLevel(1, 16);
    updateSpecialItemIngame(1, 1, GenericItem::create(ITEM_BIG_COIN, 0, TYPE_PERMANENT, "", 0));
    updateSpecialItemIngame(1, 2, GenericItem::create(ITEM_SUIT, 3, TYPE_EQUIPMENT, "red", 0));
    updateSpecialItemIngame(1, 3, GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "", 0));
    SaveData()->get(1).asTable()->set(4, 2);  // a bare star count of an older record
    isExtraLevelLocked(1, 22);
    unlockEpisode(CHRISTMAS_EPISODE_INDEX);
    updateCoinCount(1500);
    obtainItem(GenericItem::create(ITEM_KEY, 1, TYPE_CONSUMABLE, "a key", 100));
    changeCostume(3);
    updateBombUsage();
    setTutorialPlayed(4, true);
    setActionButtonTutorialCompleted(true);
    hintCostumeAvailable();
    hintHalloweenCostumeAvailable();
    enteredExploreMode();
    updateAchievement("misc_1001", 100);
    retainAchievement("mac_achv_1002", 33.5);
    retainLeaderboardScore("20001", 5200);
    deadMan();
    deadFromHammer();
    updatePassedTime(75.5);
    enableBGM(false);
    enableSFX(true);
    determineGameCenter();
    // A new profile's record has no stamp until the next restore gives it one.
    SaveData()->set("version", SAVEDATA_VERSION);
    ASSERT_TRUE(persistSaveData(false));
    std::string saved = readAll(saveFilePath());
    Value record = exportICloudSaveData();

    restart();
    persistSwitches().distributorEdition = c.distributor;
    ASSERT_TRUE(restoreSaveData());
    EXPECT_TRUE(exportICloudSaveData() == record) << "the same record, field for field";
    ASSERT_TRUE(persistSaveData(false));
    EXPECT_EQ(readAll(saveFilePath()), saved) << "and the same file";
    EXPECT_EQ(getKeyCount(), 2);
    EXPECT_FALSE(isBGMEnabled());

    if (const char* build = std::getenv("QUOP_BUILD_DIR")) {
      fs::path dir = fs::path(build) / "fuzz-corpus" / "save_file";
      fs::create_directories(dir);
      writeAll(dir / (std::string(c.name) + ".dat"), saved);
    }
  }
}

TEST_F(SaveDataTest, AMissingFileGivesAnEmptyRecord) {
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(SaveData()->size(), 1u);
  EXPECT_FALSE(fs::exists(saveFilePath()));
  EXPECT_TRUE(keptAside(documents()).empty());
}

TEST_F(SaveDataTest, TheCloudSaveIsTriggeredUnlessASaveSaysNo) {
  restoreSaveData();
  struct Case {
    std::optional<bool> cloud;
    bool triggered;
  };
  for (const Case& c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
    restart();
    restoreSaveData();
    ASSERT_NE(localCloudSave(), nullptr);
    if (c.cloud)
      persistSaveData(*c.cloud);
    else
      persistSaveData();
    EXPECT_EQ(localCloudSave()->triggerPending(), c.triggered);
  }
  // The copy the cloud then takes is the record's image.
  updateCoinCount(7);
  persistSaveData();
  steps(1);
  auto copy = localCloudSave()->keptCopy();
  ASSERT_TRUE(copy);
  LoadedImage image = PlutoPersist::loadRecordFromBuffer(
      std::span(reinterpret_cast<const uint8_t*>(copy->data()), copy->size()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image.root.asTable()->getNumber("coinCount"), 7);
}

TEST_F(SaveDataTest, OnTouchDevicesTheSecureStoresBalanceWins) {
  setDevice("touch", "1");
  // A first start whose secure store still holds a balance from an earlier installation.
  ASSERT_TRUE(secureStore().setCoinBalance(900));
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCoinCount(), 900);
  updateCoinCount(-100);
  persistSaveData(false);
  EXPECT_EQ(secureStore().coinBalance(), 800);
  // The file's balance never wins over the store's.
  ASSERT_TRUE(secureStore().setCoinBalance(50));
  restart();
  restoreSaveData();
  EXPECT_EQ(getCoinCount(), 50);
  // A store that was written but cannot be read back keeps the file's balance.
  updateCoinCount(450);
  persistSaveData(false);
  auto* store = dynamic_cast<LocalSecureStore*>(&secureStore());
  ASSERT_NE(store, nullptr);
  writeAll(store->file(), "coinCount=lots\n");
  restart();
  LogCapture log;
  restoreSaveData();
  EXPECT_EQ(getCoinCount(), 500);
  EXPECT_TRUE(log.contains("the file's is kept"));
}

TEST_F(SaveDataTest, SettingsSurviveARestartOnEveryKindOfDevice) {
  struct Case {
    const char* name;
    const char* touch;
    bool distributor;
  };
  const Case cases[] = {{"touch device", "1", false},
                        {"desktop or console", "0", false},
                        {"distributor edition desktop", "0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(saveFilePath());
    restart();
    setDevice("touch", c.touch);
    persistSwitches().distributorEdition = c.distributor;
    restoreSaveData();
    EXPECT_TRUE(isBGMEnabled()) << "on when never set";
    enableBGM(false);
    enableSFX(false);
    persistSaveData(false);
    restart();
    persistSwitches().distributorEdition = c.distributor;
    restoreSaveData();
    EXPECT_FALSE(isBGMEnabled());
    EXPECT_FALSE(isSFXEnabled());
  }
}

TEST_F(SaveDataTest, DistributorEditionKeepsTheProfileSetInTheFile) {
  persistSwitches().distributorEdition = true;
  // First start: no profile, so the restore answers false and the start-up's unlocks land
  // in a record that belongs to no profile and is never written.
  EXPECT_FALSE(restoreSaveData());
  EXPECT_FALSE(initialRestoreDone());
  unlockEpisode(2);
  persistSaveData(false);
  restart();
  persistSwitches().distributorEdition = true;
  EXPECT_FALSE(restoreSaveData());
  EXPECT_FALSE(isEpisodeUnlocked(2));

  ASSERT_TRUE(addProfile("Ann"));
  updateCoinCount(30);
  persistSaveData(false);
  restart();
  persistSwitches().distributorEdition = true;
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCurrentProfileName(), "Ann");
  EXPECT_EQ(getCoinCount(), 30);
  EXPECT_EQ(SaveData(), SaveDatas()->getTable("Ann")) << "the stored record itself";
}

// The unreadable file is kept aside, never overwritten, and the game starts with the backup's
// progress when there is one, else with an empty record.
TEST_F(SaveDataTest, ACorruptSaveFileIsKeptAsideAndTheBackupRestored) {
  restoreSaveData();
  updateCoinCount(100);
  ASSERT_TRUE(persistSaveData(false));
  updateCoinCount(100);
  ASSERT_TRUE(persistSaveData(false));  // the file of 100 coins is now the backup
  fs::path backup = saveFilePath();
  backup += SAVE_BACKUP_SUFFIX;
  ASSERT_TRUE(fs::exists(backup));

  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string whole = readAll(saveFilePath());
  // A record that holds itself, anywhere in it, would outlive the game's use of it.
  auto cyclic = [](void (*close)(const Progress&)) {
    Progress p;
    close(p);
    std::string bytes = imageOf(p.record);
    for (const TablePtr& t : {p.record, p.episode, p.level}) t->clear();  // the test's own cycle
    return bytes;
  };
  const Case cases[] = {
      {"garbage", "not a save file at all"},
      {"cut short", whole.substr(0, whole.size() - 3)},
      {"an image of another kind", imageOf(Node::create().get())},
      {"a record holding itself",
       cyclic([](const Progress& p) { p.record->set("itemList", p.record); })},
      {"a level holding its episode",
       cyclic([](const Progress& p) { p.level->set("specialItem", p.episode); })},
      {"a record as its own key", cyclic([](const Progress& p) { p.level->set(p.level, true); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : keptAside(documents())) fs::remove(p);
    writeAll(saveFilePath(), c.bytes);
    restart();
    LogCapture log;
    ASSERT_TRUE(restoreSaveData());
    steps(2);  // the game runs on
    EXPECT_EQ(getCoinCount(), 100) << "the backup's progress";
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_TRUE(log.contains("is restored"));
    auto aside = keptAside(documents());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside[0]), c.bytes) << "kept as it was";
    EXPECT_TRUE(PlutoPersist::loadRecord(saveFilePath().string())) << "the backup took its place";
  }

  // Without a readable backup: an empty record, and the bad file still kept aside.
  for (const fs::path& p : keptAside(documents())) fs::remove(p);
  writeAll(backup, "also broken");
  writeAll(saveFilePath(), "broken");
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCoinCount(), 0);
  updateCoinCount(5);
  ASSERT_TRUE(persistSaveData(false));
  auto aside = keptAside(documents());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readAll(aside[0]), "broken") << "a later save does not touch it";
}

// One record stored in several places of the save is no cycle: it loads as it was saved.
TEST_F(SaveDataTest, ARecordSharedByTwoPlacesOfTheSaveIsRead) {
  Progress p;
  p.episode->set(3, p.level);
  p.record->set(2, p.episode);
  writeAll(saveFilePath(), imageOf(p.record));
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_TRUE(keptAside(documents()).empty());
  EXPECT_EQ(getCoinCount(), 30);
  const std::pair<int, int> places[] = {{1, 2}, {1, 3}, {2, 2}, {2, 3}};
  for (auto [episode, level] : places)
    EXPECT_EQ(getHighScore(episode, level), 900) << episode << "-" << level;
}

// A broken file that cannot be moved aside stays untouched: the backup's progress and every
// later save go beside it, and a later start that can move it puts them back in its place.
TEST_F(SaveDataTest, ABrokenFileThatCannotBeMovedAsideIsKeptAndTheSavesGoBesideIt) {
  auto failingRename = [](const fs::path&, const fs::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::device_or_resource_busy);
  };
  restoreSaveData();
  updateCoinCount(100);
  ASSERT_TRUE(persistSaveData(false));
  ASSERT_TRUE(persistSaveData(false));  // the file of 100 coins is now the backup
  writeAll(saveFilePath(), "broken");
  fs::path beside = saveFilePath();
  beside += SAVE_BESIDE_SUFFIX;

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "a start after saves beside it");
    restart();
    setSaveFileRename(failingRename);
    LogCapture log;
    ASSERT_TRUE(restoreSaveData());
    EXPECT_TRUE(log.contains("could not be moved aside"));
    EXPECT_EQ(getCoinCount(), 100 + 5 * start) << "the newest progress kept";
    updateCoinCount(5);
    ASSERT_TRUE(persistSaveData(false));
    EXPECT_EQ(readAll(saveFilePath()), "broken");
    EXPECT_EQ(saveWritePath(), beside);
    EXPECT_TRUE(keptAside(documents()).empty());
  }
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCoinCount(), 110);
  auto aside = keptAside(documents());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readAll(aside[0]), "broken");
  EXPECT_FALSE(fs::exists(beside)) << "the save file holds its record again";
  updateCoinCount(1);
  ASSERT_TRUE(persistSaveData(false));
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCoinCount(), 111);
}

// What stands in the save file's place is read only when it is a regular file of a sane
// size: a FIFO used to hold the start-up for good. Either is kept aside as a broken file.
TEST_F(SaveDataTest, ASaveFileThatIsNoRegularFileOrTooLargeIsKeptAside) {
  restoreSaveData();
  updateCoinCount(40);
  ASSERT_TRUE(persistSaveData(false));
  ASSERT_TRUE(persistSaveData(false));  // the backup holds the 40 coins
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* why;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"too large",
       [](const fs::path& p) {
         writeAll(p, "x");
         fs::resize_file(p, MAX_PERSIST_FILE_BYTES + 1);  // sparse: no disk space taken
       },
       "more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : keptAside(documents())) fs::remove(p);
    fs::remove(saveFilePath());
    c.make(saveFilePath());
    restart();
    LogCapture log;
    ASSERT_TRUE(restoreSaveData());
    EXPECT_EQ(getCoinCount(), 40) << "the backup's progress";
    EXPECT_TRUE(log.contains(c.why));
    EXPECT_EQ(keptAside(documents()).size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(saveFilePath())) << "the backup took its place";
  }
}

TEST_F(SaveDataTest, AFileNotReadBackIsNotMadeTheBackup) {
  restoreSaveData();
  updateCoinCount(10);
  persistSaveData(false);
  fs::path backup = saveFilePath();
  backup += SAVE_BACKUP_SUFFIX;
  writeAll(saveFilePath(), "damaged while the game ran");
  updateCoinCount(10);
  ASSERT_TRUE(persistSaveData(false));
  EXPECT_FALSE(fs::exists(backup)) << "only a file that reads back becomes the backup";
  restart();
  restoreSaveData();
  EXPECT_EQ(getCoinCount(), 20);
}

TEST_F(SaveDataTest, LeftoversOfAnInterruptedSaveAreRemovedAtStart) {
  restoreSaveData();
  persistSaveData(false);
  // The save's own, and those of the services' files (the cloud copy's were never removed).
  const char* leftovers[] = {"savedata.dat.tmp-999-0", "savedata.dat.backup.tmp-999-1",
                             "cloud_save.dat.tmp-4242-7", "quop.config.tmp-1-0"};
  const char* others[] = {"other.tmp-1", "notes.tmp-a-b", "cloud_save.dat.tmp-", ".tmp-1-2"};
  for (const char* name : leftovers) writeAll(documents() / name, "half");
  for (const char* name : others) writeAll(documents() / name, "not ours");
  restart();
  restoreSaveData();
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(documents() / name)) << name;
  for (const char* name : others) EXPECT_TRUE(fs::exists(documents() / name)) << name;
}

TEST_F(SaveDataTest, SavesHeldTogetherAreMadeOnceWhenTheLastHoldEnds) {
  restoreSaveData();
  {
    SaveHold outer;
    {
      SaveHold inner;
      updateCoinCount(5);
      EXPECT_TRUE(persistSaveData(false));
      updateCoinCount(6);
      EXPECT_TRUE(persistSaveData());  // this one asks for the cloud copy too
    }
    EXPECT_FALSE(fs::exists(saveFilePath())) << "still held by the outer hold";
    EXPECT_FALSE(localCloudSave()->triggerPending());
    updateCoinCount(7);
  }
  EXPECT_TRUE(fs::exists(saveFilePath()));
  EXPECT_TRUE(localCloudSave()->triggerPending());
  restart();
  restoreSaveData();
  EXPECT_EQ(getCoinCount(), 18) << "the held save took every change";
}

// Until a restore has read the file, the record in memory is the initial one: a save then
// would replace the player's progress with it.
TEST_F(SaveDataTest, ASaveBeforeTheFileWasReadIsRefused) {
  for (bool distributor : {false, true}) {
    SCOPED_TRACE(distributor ? "distributor edition" : "other editions");
    restart();
    fs::remove(saveFilePath());
    persistSwitches().distributorEdition = distributor;
    restoreSaveData();
    if (distributor) {
      ASSERT_TRUE(addProfile("Ann"));
    }
    updateCoinCount(50);
    ASSERT_TRUE(persistSaveData(false));
    std::string before = readAll(saveFilePath());
    restart();
    persistSwitches().distributorEdition = distributor;
    LogCapture log;
    unlockEpisode(3);
    EXPECT_FALSE(persistSaveData());
    EXPECT_TRUE(log.contains("has not been read yet"));
    EXPECT_EQ(readAll(saveFilePath()), before);
    EXPECT_FALSE(localCloudSave()->triggerPending());
    ASSERT_TRUE(restoreSaveData());
    EXPECT_EQ(getCoinCount(), 50);
    EXPECT_TRUE(persistSaveData(false)) << "once read, the file is written";
  }
}

TEST_F(SaveDataTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheRecord) {
  restoreSaveData();
  updateCoinCount(3);
  fs::create_directories(saveFilePath());  // a folder where the file should be
  LogCapture log;
  EXPECT_FALSE(persistSaveData(false));
  EXPECT_TRUE(log.contains("was not written"));
  EXPECT_EQ(getCoinCount(), 3);
}

}  // namespace
}  // namespace quop
