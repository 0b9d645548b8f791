// The save record at the game's start: the start-up sequence restores it before its mutes,
// sign-in and first unlocks, and the game itself starts on a save file that cannot be read,
// keeping the file aside and going on with the backup's progress.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/audio_manager.h"
#include "core/music_manager.h"
#include "core/startup.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"
#include "tests/support/game_run.h"

namespace quop {
namespace {

namespace fs = std::filesystem;

class SaveStartupTest : public SaveTest {};

TEST_F(SaveStartupTest, TheStartUpRestoresTheRecordThenMutesSignsInAndUnlocks) {
  restoreSaveData();
  updateCoinCount(60);
  unlockEpisode(3);
  enableSFX(false);
  ASSERT_TRUE(persistSaveData(false));
  restart();
  ASSERT_FALSE(initialRestoreDone());
  runStartup({{"savedata", setupPersist}});
  EXPECT_TRUE(initialRestoreDone());
  EXPECT_EQ(getCoinCount(), 60);
  for (int episode : {1, 2, 3}) EXPECT_TRUE(isEpisodeUnlocked(episode)) << episode;
  EXPECT_FALSE(isEpisodeUnlocked(4));
  EXPECT_TRUE(AudioManager::isMute()) << "the effects setting of the file";
  EXPECT_TRUE(saveFileRoot()->get("gameCenterAvailability").isBool())
      << "the service's availability is found at every start";
}

// The real game, headless, on a documents folder whose save file is broken.
class BrokenSaveGameTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    if (!fs::exists(testing::gameProgram()))
      GTEST_SKIP() << "no game program at " << testing::gameProgram();
    // A level without anything in it: the game runs it until the step limit.
    auto level = Node::create("level");
    levelFile = documents() / "empty-level.dat";
    ASSERT_TRUE(PlutoPersist::save({}, Value(level.get()), levelFile.string()));
    fs::create_directories(scratch());
  }
  // Runs the game on a desktop for a few steps; its exit code, with its log in `err`.
  int play() {
    testing::GameRun run = testing::runGame(
        documents(), scratch(),
        {"--device", "touch=0", "--level-file", levelFile.string(), "--until", "steps:10"});
    err = run.err;
    return run.code;
  }
  fs::path scratch() { return documents() / "scratch"; }
  fs::path levelFile;
  std::string err;
};

TEST_F(BrokenSaveGameTest, TheGameStartsWithTheBackupsProgressAndKeepsTheBadFile) {
  restoreSaveData();
  updateCoinCount(120);
  unlockEpisode(3);
  ASSERT_TRUE(persistSaveData(false));
  updateCoinCount(5);
  ASSERT_TRUE(persistSaveData(false));  // the 120 coins are now the backup
  std::ofstream(saveFilePath(), std::ios::binary) << "scribbled over";

  ASSERT_EQ(play(), 0) << err;
  EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
  auto aside = keptAside(documents());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readAll(aside[0]), "scribbled over");
  restart();
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getCoinCount(), 120) << "the backup's progress is the save file now";
  EXPECT_TRUE(isEpisodeUnlocked(3));
  EXPECT_EQ(keptAside(documents()).size(), 1u) << "the restored file reads";
}

TEST_F(BrokenSaveGameTest, WithoutABackupTheGameStartsEmptyAndTheBadFileStaysAside) {
  std::ofstream(saveFilePath(), std::ios::binary) << "not an image";
  ASSERT_EQ(play(), 0) << err;
  ASSERT_EQ(play(), 0) << err << " (a second start)";
  auto aside = keptAside(documents());
  ASSERT_EQ(aside.size(), 1u) << "kept once, never overwritten";
  EXPECT_EQ(readAll(aside[0]), "not an image");
}

}  // namespace
}  // namespace quop
