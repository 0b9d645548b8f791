// The level clear: its booking into the save record in order, the listeners between the
// booking and the save, nothing booked in the editor's test play, the play time, the
// achievements of long sessions, the one-tap check, and the thrown-star celebration.
#include <gtest/gtest.h>

#include <fstream>

#include "actor/actor_interface.h"
#include "core/audio_manager.h"
#include "core/constants.h"
#include "engine/audio/audio.h"
#include "engine/base/time.h"
#include "engine/services/analytics.h"
#include "engine/services/game_service.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/level_designer.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "tests/level/level_fixture.h"
#include "tests/support/sound_files.h"

namespace quop::testing {
namespace {

using namespace GameArbiter;

class LevelClearTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    arbiter_records::Port& p = arbiter_records::port();
    p.getCoinCount = logged("getCoinCount", int64_t{40});
    p.updateCoinCount = logged("updateCoinCount");
    p.updateAchievement = logged("updateAchievement");
    p.updatePassedTime = logged("updatePassedTime");
    p.getHighScore = logged("getHighScore", int64_t{500});
    p.updateSpecialItemIngame = logged("updateSpecialItemIngame");
    p.updateHighScoreAndStarCountAndTime = logged("updateHighScoreAndStarCountAndTime");
    p.getEpisodeTotalScore = logged("getEpisodeTotalScore", int64_t{4321});
    p.scoreLeaderboardId = logged("scoreLeaderboardId", std::optional<std::string>("board_1"));
    p.retainLeaderboardScore = logged("retainLeaderboardScore");
    p.checkForEpisodeAchievements = logged("checkForEpisodeAchievements");
    p.persistSaveData = logged("persistSaveData");
    p.deadMan = logged("deadMan");
    auto root = Node::create("level");
    addSpawnPoint(*root, {300, 500});
    saveLevel(*root, "level_1-1.dat");
  }
  // Loads 1-1 as the in-level interface would and waits until it is on screen.
  void play() {
    ASSERT_TRUE(loadLevel(1, 1, false));
    stepsUntilLevel();
    calls.clear();
  }
  // The calls from `first` on.
  std::vector<std::string> callsFrom(const std::string& first) const {
    auto it = std::find(calls.begin(), calls.end(), first);
    return std::vector<std::string>(it, calls.end());
  }
};

TEST_F(LevelClearTest, TheResultIsBookedBeforeTheListenersAndSavedAfterThem) {
  registerLevelClearEvent(recorder("hud"));
  play();
  for (int i = 0; i < 3; ++i) collectStar();
  collectCoin();
  collectBigCoin();
  collectKey();
  steps(748);  // 12.5 s from the load: score 550 + 700
  calls.clear();
  levelClear();
  EXPECT_EQ(callsFrom("getHighScore 1 1"),
            (std::vector<std::string>{
                "getHighScore 1 1",
                "updateSpecialItemIngame 1 1 item 500/0",  // the big coin
                "updateSpecialItemIngame 1 1 item 400/1",  // the key
                "updateCoinCount 1001", "updateHighScoreAndStarCountAndTime 1 1 3 1250 12.5",
                "scoreLeaderboardId 1", "getEpisodeTotalScore 1",
                "retainLeaderboardScore board_1 4321",  // nobody signed in: kept for later
                "checkForEpisodeAchievements 1", "hud",
                "persistSaveData true",  // with the cloud
            }));
  EXPECT_TRUE(isNewHighScore());  // 1250 beats the stored 500
  EXPECT_DOUBLE_EQ(getLevelClearTime(), 12.5);
}

TEST_F(LevelClearTest, ASignedInPlayerGetsTheScorePostedAndAnEqualScoreIsNoNewHighScore) {
  registerLevelClearEvent(recorder("hud"));
  gameService().signIn();
  arbiter_records::port().getHighScore = logged("getHighScore", int64_t{700});
  play();
  for (int i = 0; i < 3; ++i) collectStar();
  steps(1080);  // 18 s: no time bonus, 700 for the stars
  levelClear();
  EXPECT_FALSE(isNewHighScore());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "retainLeaderboardScore board_1 4321"), 0);
  EXPECT_EQ(localGameService()->bestScore("board_1"), 4321);
}

TEST_F(LevelClearTest, WithoutListenersBesideTheOneTapCheckNothingIsBookedOrSaved) {
  play();  // as in the editor's test play: nobody but the arbiter listens
  steps(60);
  levelClear();
  for (const char* never :
       {"getHighScore", "updateCoinCount", "persistSaveData", "updateHighScoreAndStarCountAndTime"})
    for (const auto& c : calls) EXPECT_EQ(c.rfind(never, 0), std::string::npos) << c;
  // It still counts the play time and tells analytics.
  EXPECT_EQ(calls.front().rfind("updatePassedTime", 0), 0u);
  std::ifstream log(analytics().file());
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Level_Clear\t1\t1\t0\t0\t0\t0\t0"), std::string::npos) << text;
}

TEST_F(LevelClearTest, PlayTimeIsAddedSinceThePreviousClearAndLongSessionsEarnAchievements) {
  registerLevelClearEvent(recorder("hud"));
  play();
  steps(120);
  calls.clear();
  levelClear();
  EXPECT_EQ(calls.front(), "updatePassedTime 2.0333333333333");  // the whole run so far
  steps(60);
  calls.clear();
  levelClear();
  EXPECT_EQ(calls.front(), "updatePassedTime 1");
  // Two hours of running time give ingame_1012.
  director().pause();
  steps(7200 * 60);
  director().resume();
  calls.clear();
  levelClear();
  EXPECT_EQ(calls[0], "updateAchievement ingame_1012 100");
}

TEST_F(LevelClearTest, LevelOneTwentyFiveEarnsItsAchievementOnlyAfterMoreThan864Seconds) {
  auto root = Node::create("level");
  saveLevel(*root, "level_1-25.dat");
  for (int tenths : {8640, 8645}) {
    ASSERT_TRUE(loadLevel(1, 25, false));
    stepsUntilLevel();
    calls.clear();
    arbiter::state().levelStartTime = director().timeWithoutPause() - tenths / 10.0;
    levelClear();
    bool earned = std::count(calls.begin(), calls.end(), "updateAchievement ingame_1016 100") == 1;
    EXPECT_EQ(earned, tenths > 8640) << tenths / 10.0 << " s";
  }
}

TEST_F(LevelClearTest, OneTapAndThreeStarsEarnTheOneTapAchievementButTheTourTapDoesNotCount) {
  registerLevelClearEvent(recorder("hud"));
  auto root = Node::create("level");
  addSpawnPoint(*root, {300, 500});
  saveLevel(*root, "level_1-5.dat");
  ASSERT_TRUE(loadLevel(1, 5, true));  // with the bounding-box tour
  steps(5);
  ASSERT_TRUE(cameratourState());
  quop();  // ends the tour: not counted
  quopRelease();
  quop();
  for (int i = 0; i < 3; ++i) collectStar();
  calls.clear();
  levelClear();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateAchievement ingame_1010 100"), 1);
  // Two taps are one too many.
  ASSERT_TRUE(loadLevel(1, 5, false));
  stepsUntilLevel();
  quop();
  quop();
  for (int i = 0; i < 3; ++i) collectStar();
  calls.clear();
  levelClear();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "updateAchievement ingame_1010 100"), 0);
}

TEST_F(LevelClearTest, TheHerosFinishThrowsOneStarPerStarAfterAPause) {
  struct Case {
    int stars;
    size_t thrown;
    const char* sound;
  };
  AudioManager::load(writeToneWav(documents(), "goal1.wav", 0.05), "MECNIC_GOAL_1");
  AudioManager::load(writeToneWav(documents(), "goal2.wav", 0.05), "MECNIC_GOAL_2");
  answer("initThrowStarComponent");
  answer("throwStar");
  for (const Case& c : {Case{3, 3, "MECNIC_GOAL_2"}, Case{1, 1, "MECNIC_GOAL_2"},
                        Case{0, 0, "MECNIC_GOAL_1"}, Case{5, 0, "MECNIC_GOAL_1"}}) {
    play();
    for (int i = 0; i < c.stars; ++i) collectStar();
    audio().clearRecords();
    Node* scene = director().currentScene();
    size_t before = scene->childCount();
    callByName("playThrowStarAnimation", {Value(getPlayer()->transform())});
    steps(17);
    EXPECT_EQ(scene->childCount(), before) << c.stars;  // 0.3 s first
    steps(3);
    EXPECT_EQ(scene->childCount() - before, c.thrown) << c.stars;
    for (size_t i = before; i < scene->childCount(); ++i)
      EXPECT_EQ(scene->child(i)->zOrder(), 50000);
    auto played = audio().records(AudioRecord::Kind::PlayEffect);
    ASSERT_EQ(played.size(), 1u) << c.stars;
    EXPECT_EQ(played[0].name, c.sound);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.rfind("throwStar", 0) == 0; }),
              static_cast<long>(c.thrown));
  }
}

TEST_F(LevelClearTest, TheEditorsTestPlayStartsTheTourOnTheCurrentSceneAndKeepsTheCamera) {
  setGameState(GS_EDITOR);
  ASSERT_TRUE(loadLevel(1, 1, false));
  stepsUntilLevel();
  Node* level = director().currentScene();
  addProbe(*level, "probe");
  destroy_player(level, getPlayer());
  arbiter::state().tryoutPlayer.reset();
  collectStar();
  registerStarChangeEvent(recorder("stars"));
  cameraNode->setPosition({77, 55});
  calls.clear();
  startCurrentLevel();
  EXPECT_EQ(calls, (std::vector<std::string>{"stars 0"}));
  ASSERT_TRUE(getPlayer());
  EXPECT_EQ(getPlayer()->parent(), level);
  EXPECT_TRUE(cameratourState());
  EXPECT_EQ(probeTrace().back(), "probe onPreStart still hero current");
  quop();
  EXPECT_EQ(probeTrace().back(), "probe onStart physics hero current");
}

// The clear booked into the player's own save record, as the game keeps it on the disk.
class SaveRecordClearTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_TRUE(restoreSaveData());
    updateCoinCount(40);
    auto root = Node::create("level");
    addSpawnPoint(*root, {300, 500});
    saveLevel(*root, "level_1-1.dat");
    registerLevelClearEvent(recorder("hud"));
  }
  // Plays 1-1 for `seconds` from its load with what the hero takes, then clears it.
  void clearIn(double seconds, int stars, int coins, bool bigCoin, bool key) {
    ASSERT_TRUE(loadLevel(1, 1, false));
    for (int i = 0; i < stars; ++i) collectStar();
    for (int i = 0; i < coins; ++i) collectCoin();
    if (bigCoin) collectBigCoin();
    if (key) collectKey();
    steps(static_cast<int>(std::lround(seconds / FIXED_UPDATE_INTERVAL)));
    levelClear();
  }
  static double bestTime() {
    LevelEntry e = levelEntry(1, 1);
    return e.record ? realField(*e.record, "clearTime", -1) : -1;
  }
};

TEST_F(SaveRecordClearTest, TheBestResultTheCoinsAndTheItemsAreKeptAndWrittenToTheFile) {
  clearIn(12.5, 2, 5, true, true);
  // 2 stars in 12.5 s: floor(5.5 x 30) = 165 and 300 for the stars.
  EXPECT_EQ(getHighScore(1, 1), 465);
  EXPECT_TRUE(isNewHighScore());
  EXPECT_EQ(getCollectableCount(1, 1), 2);
  EXPECT_DOUBLE_EQ(bestTime(), 12.5);
  EXPECT_EQ(quop::getCoinCount(), 40 + 5 + 1000);
  EXPECT_EQ(getKeyCount(), 1);
  EXPECT_FALSE(canSpecialItemAppear(1, 1, ITEM_BIG_COIN));
  EXPECT_FALSE(canSpecialItemAppear(1, 1, ITEM_KEY));

  // A slower clear with more stars: the stars and the score rise, the best time stays.
  clearIn(16, 3, 1, false, false);
  EXPECT_EQ(getHighScore(1, 1), 900);  // floor(2 x 100) + 700
  EXPECT_TRUE(isNewHighScore());
  EXPECT_EQ(getCollectableCount(1, 1), 3);
  EXPECT_DOUBLE_EQ(bestTime(), 12.5);
  EXPECT_EQ(quop::getCoinCount(), 1046);
  // A worse clear keeps all of the best.
  clearIn(20, 0, 0, false, false);
  EXPECT_FALSE(isNewHighScore());
  EXPECT_EQ(getHighScore(1, 1), 900);
  EXPECT_EQ(getCollectableCount(1, 1), 3);

  // What the clears booked is in the file: a fresh start reads it back.
  setSaveData(Table::make());
  ASSERT_TRUE(restoreSaveData());
  EXPECT_EQ(getHighScore(1, 1), 900);
  EXPECT_EQ(getCollectableCount(1, 1), 3);
  EXPECT_DOUBLE_EQ(bestTime(), 12.5);
  EXPECT_EQ(quop::getCoinCount(), 1046);
  EXPECT_EQ(getKeyCount(), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "hud"), 3);
}

// The skip level books its clear on the level it skipped, with a score of 0.
TEST_F(SaveRecordClearTest, TheSkipLevelBooksOnTheSkippedLevelWithoutAScore) {
  auto cheat = Node::create("level");
  addSpawnPoint(*cheat, {300, 500});
  saveLevel(*cheat, "level_cheat.dat");
  ASSERT_TRUE(loadLevel(1, 1, false));
  stepsUntilLevel();
  ASSERT_TRUE(loadCheatLevel());
  stepsUntilLevel();
  collectStar();
  collectCoin();
  steps(300);
  levelClear();
  EXPECT_EQ(getHighScore(1, 1), 0);
  EXPECT_EQ(getCollectableCount(1, 1), 1);
  EXPECT_EQ(quop::getCoinCount(), 41);
  EXPECT_TRUE(isLevelPlayed(1, 1));
}

}  // namespace
}  // namespace quop::testing
