/*
 * Checks how achievement progress and episode scores travel from the save record to the game
 * service, and what stays behind in the record when a report fails. An update shows its toast and
 * records a completion at once, while the service's side is settled in a later step, so assertions
 * on the service follow steps(1). A failed report returns through a named callback into a retained
 * list, which is kept in the save file and sent again by the flush after a sign-in. The tests
 * compare the record, the toasts and the service with one another.
 */
#include "persist/achievements.h"

#include <cmath>
#include <filesystem>

#include "core/constants.h"
#include "engine/services/game_service.h"
#include "persist/editions.h"
#include "persist/progress.h"
#include "tests/persist/save_fixture.h"

namespace quop {
namespace {

class AchievementsTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    startSignedIn();
  }
  // A missing list reads as empty. Names come out in list order with duplicates kept, so a
  // completion recorded twice would show.
  std::vector<std::string> completed() {
    std::vector<std::string> out;
    if (TablePtr t = SaveData()->getTable("localCompletedAchievement"))
      for (const Value& v : t->listValues()) out.push_back(v.asText());
    return out;
  }
  // Gives 0 both for a missing list and for an empty one; a test that cares whether the key itself
  // is gone asks has() as well.
  size_t retained(const char* list) {
    TablePtr t = SaveData()->getTable(list);
    return t ? t->length() : 0;
  }
  // Levels 1..n of the episode cleared with `stars` each.
  static void clear(int episode, int from, int to, int stars) {
    // Score 10 and clear time 50 are fixed, as the episode achievements count passed levels and
    // stars. Both ends of the range are included.
    for (int l = from; l <= to; ++l) updateHighScoreAndStarCountAndTime(episode, l, stars, 10, 50);
  }
};

using Toast = std::pair<std::string, double>;

TEST_F(AchievementsTest, ProgressShowsItsToastAndACompletionIsRecordedOnce) {
  updateAchievement("misc_1001", 40);
  EXPECT_EQ(toasts, (std::vector<Toast>{{"mac_misc_1001", 40}}));
  EXPECT_TRUE(completed().empty());
  toasts.clear();
  updateAchievement("misc_1001", 100);
  EXPECT_EQ(toasts, (std::vector<Toast>{{"mac_misc_1001", 100}}));
  EXPECT_EQ(completed(), (std::vector<std::string>{"mac_misc_1001"}));
  steps(1);
  EXPECT_EQ(service->achievement("mac_misc_1001"), 100);

  // Reported again: nothing at all.
  toasts.clear();
  // With the service failing, a report that went out would come back and be retained. The empty
  // list below therefore shows that a repeated completion is held back before it reaches the
  // service.
  service->setFailing(true);
  updateAchievement("misc_1001", 100);
  steps(1);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(retained("retainedAchievement"), 0u) << "not even sent";
  EXPECT_EQ(completed().size(), 1u);

  // Toasts as asked.
  updateAchievement("misc_1002", 50, false, true);
  // The third argument governs the progress toast and the fourth the completion toast: 50 with
  // false, true and 100 with true, false both stay silent.
  updateAchievement("social_1002", 100, true, false);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AchievementsTest, TouchDevicesReportWithoutThePrefix) {
  setDevice("touch", "1");
  updateAchievement("achv_3002", 100);
  EXPECT_EQ(completed(), (std::vector<std::string>{"achv_3002"}));
  EXPECT_EQ(toasts.back().first, "achv_3002");
}

TEST_F(AchievementsTest, EditionsAndDevicesThatReportNothing) {
  struct Case {
    const char* name;
    bool android, distributor;
    // The first is expected of updateAchievement, the second of updateAchievementAndSave. They
    // differ on android, where just the saving variant reports.
    bool plainReports, savingReports;
  };
  const Case cases[] = {{"android", true, false, false, true},
                        {"distributor edition", false, true, false, false},
                        {"anything else", false, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one record. A completion left by the case before would count as already
    // reported and silence this one.
    SaveData()->remove("localCompletedAchievement");
    setDevice("android", c.android ? "1" : "0");
    persistSwitches().distributorEdition = c.distributor;
    toasts.clear();
    // Removed so that a file found at the end of the pass was written by an update of this pass.
    std::filesystem::remove(saveFilePath());
    updateAchievement("ingame_1007", 100);
    EXPECT_EQ(!toasts.empty(), c.plainReports);
    toasts.clear();
    // A different id from the one above, which may be recorded as completed by now and would then
    // be dropped.
    updateAchievementAndSave("ingame_1005", 100);
    EXPECT_EQ(!toasts.empty(), c.savingReports);
    EXPECT_EQ(std::filesystem::exists(saveFilePath()), c.savingReports)
        << "a completion through updateAchievementAndSave saves";
  }
}

TEST_F(AchievementsTest, EpisodeProgressCountsPassedLevelsStarsAndExtraStars) {
  unlockEpisode(1);
  checkForEpisodeAchievements(2);  // no episode record: nothing
  // Seven of the 20 regular levels with 3 stars: 7 / 20 passed is 35 percent, and 21 of 60 stars
  // is 35 percent as well.
  clear(1, 1, 7, 3);
  toasts.clear();
  checkForEpisodeAchievements(1);
  steps(1);
  EXPECT_TRUE(toasts.empty()) << "progress without toasts";
  EXPECT_DOUBLE_EQ(*service->achievement("mac_achv_1001"), 35);
  EXPECT_DOUBLE_EQ(*service->achievement("mac_achv_1002"), 35);
  EXPECT_FALSE(service->achievement("mac_achv_1003")) << "no star in the extra levels";

  // Levels 8 to 20 bring the passed ones to 20 / 20. The stars are now 21 + 13 = 34 of 60, about
  // 56.7 percent. Level 21 is an extra level, so its 3 stars stay out of that sum and give the
  // third achievement its 20 percent.
  clear(1, 8, 20, 1);
  clear(1, 21, 21, 3);
  toasts.clear();
  checkForEpisodeAchievements(1);
  steps(1);
  EXPECT_EQ(toasts, (std::vector<Toast>{{"mac_achv_1001", 100}}));
  EXPECT_EQ(completed(), (std::vector<std::string>{"mac_achv_1001"}));
  EXPECT_DOUBLE_EQ(*service->achievement("mac_achv_1002"), (21 + 13) * 100.0 / 60);
  EXPECT_DOUBLE_EQ(*service->achievement("mac_achv_1003"), 20);

  // The Christmas episode: pass and perfect only, numbered the other way round.
  clear(CHRISTMAS_EPISODE_INDEX, 1, 20, 3);
  checkForEpisodeAchievements(CHRISTMAS_EPISODE_INDEX);
  steps(1);
  EXPECT_EQ(service->achievement("mac_achv_9002"), 100);
  EXPECT_EQ(service->achievement("mac_achv_9001"), 100);
}

// A failed report comes back through the named callback, waits in the record and is sent
// again by the flush: with the one prefix it was reported with, also when it was a
// completion already recorded here.
TEST_F(AchievementsTest, FailedReportsAreRetainedAndTheFlushDeliversThem) {
  service->setFailing(true);
  {
    LogCapture log;
    updateAchievement("achv_1001", 100);
    updateAchievement("achv_1002", 33.5);
    service->postScore("20001", 4200, RETAIN_LEADERBOARD_SCORE);
    steps(1);  // the failures come back
    EXPECT_TRUE(log.contains("Retain achievement: mac_achv_1001"));
    EXPECT_TRUE(log.contains("Retain score: 4200"));
  }
  EXPECT_EQ(retained("retainedAchievement"), 2u);
  EXPECT_EQ(retained("retainedScore"), 1u);
  // The completion is recorded although its report failed, so the flush has to send it past the
  // rule that drops repeated completions.
  EXPECT_EQ(completed(), (std::vector<std::string>{"mac_achv_1001"}));
  restart();
  restoreSaveData();
  EXPECT_EQ(retained("retainedAchievement"), 2u) << "kept in the file";
  service = localGameService();
  service->signIn();  // which asks for the flush
  toasts.clear();
  steps(1);
  steps(1);
  EXPECT_EQ(service->achievement("mac_achv_1001"), 100);
  EXPECT_EQ(service->achievement("mac_achv_1002"), 33.5);
  // A retained id already carries the prefix; adding it again on the way out would produce this
  // name.
  EXPECT_FALSE(service->achievement("mac_mac_achv_1001"));
  EXPECT_EQ(service->bestScore("20001"), 4200);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(retained("retainedAchievement"), 0u);
  EXPECT_EQ(retained("retainedScore"), 0u);
  // Once delivered, the key itself leaves the record instead of staying behind as an empty list.
  EXPECT_FALSE(SaveData()->has("retainedAchievement"));

  // Failing again, they come back once more.
  service->setFailing(true);
  updateAchievement("achv_2001", 10);
  steps(1);
  flushRetainedGameCenterData();
  steps(1);
  // One entry, neither lost by the failed flush nor doubled by it.
  EXPECT_EQ(retained("retainedAchievement"), 1u);
}

// The retained lists come from the save file: entries that no failure callback made are
// skipped, and a score beyond exact numbers is sent as the largest one.
TEST_F(AchievementsTest, TheFlushSkipsRetainedEntriesNoGameWrote) {
  // The shape of a retained entry: a record with an id and a value.
  auto pair = [](Value id, Value value) {
    auto t = Table::make();
    t->set("id", id);
    t->set("value", value);
    return Value(t);
  };
  // Skipped are the value that is not a number, the numeric id and the bare text. 1e300 is cut to
  // 2^53, the end of the range in which a double holds each whole number, and 700 passes
  // unchanged.
  SaveData()->set("retainedScore",
                  Table::list({pair("20001", std::nan("")), pair(5, 3), Value("not a pair"),
                               pair("20002", 1e300), pair("20003", 700)}));
  SaveData()->set("retainedAchievement",
                  Table::list({pair("mac_misc_1001", "full"), pair("mac_misc_1002", 100)}));
  flushRetainedGameCenterData();
  steps(1);
  EXPECT_FALSE(service->bestScore("20001"));
  EXPECT_EQ(service->bestScore("20002"), int64_t{1} << 53);
  EXPECT_EQ(service->bestScore("20003"), 700);
  EXPECT_FALSE(service->achievement("mac_misc_1001"));
  EXPECT_EQ(service->achievement("mac_misc_1002"), 100);
  // The skipped entries go with the list, so they are not tried again at the next flush.
  EXPECT_FALSE(SaveData()->has("retainedScore"));
  EXPECT_FALSE(SaveData()->has("retainedAchievement"));
}

TEST_F(AchievementsTest, AFlushWithNothingRetainedSavesNothing) {
  std::filesystem::remove(saveFilePath());
  flushRetainedGameCenterData();
  EXPECT_FALSE(std::filesystem::exists(saveFilePath()));
  retainAchievement("mac_achv_1001", 100);
  EXPECT_TRUE(std::filesystem::exists(saveFilePath())) << "a retained report is saved";
}

TEST_F(AchievementsTest, EpisodeScoresArePostedOrKeptForLater) {
  unlockEpisode(2);
  updateHighScoreAndStarCountAndTime(2, 1, 3, 1500, 20);
  // Written to the file so that the restart in each case restores the same score of 1500 for
  // episode 2.
  persistSaveData(false);
  struct Case {
    const char* name;
    const char* touch;
    const char* android;
    bool signedIn;
    int episode;
    std::optional<int64_t> posted;
    size_t retained;
  };
  // Just the missing sign-in leaves a score for later; android and the Christmas episode neither
  // post nor retain one.
  const Case cases[] = {
      {"desktop, signed in", "0", "0", true, 2, 1500, 0},
      {"desktop, nobody signed in", "0", "0", false, 2, std::nullopt, 1},
      {"android", "1", "1", true, 2, std::nullopt, 0},
      {"christmas episode", "0", "0", true, CHRISTMAS_EPISODE_INDEX, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    setDevice("touch", c.touch);
    setDevice("android", c.android);
    restoreSaveData();
    SaveData()->remove("retainedScore");
    // The service has a file of its own. A score left there by an earlier case would pass for one
    // posted by this case.
    std::filesystem::remove(localGameService()->file());
    service = localGameService();
    if (c.signedIn) signIn();
    postEpisodeScore(c.episode);
    steps(1);
    EXPECT_EQ(service->bestScore("20002"), c.posted);
    EXPECT_EQ(retained("retainedScore"), c.retained);
  }
  setDevice("android", "0");
  setDevice("touch", "1");
  restart();
  restoreSaveData();
  signIn();
  postEpisodeScore(2);
  steps(1);
  // The same episode goes to 10002 here and to 20002 on the desktop.
  EXPECT_EQ(service->bestScore("10002"), 1500) << "touch devices post to their set";
}

TEST_F(AchievementsTest, TheGameServicesAvailabilityIsStoredAndRead) {
  EXPECT_FALSE(isMissingGameCenter()) << "unknown counts as there";
  service->setAvailable(false);
  determineGameCenter();
  EXPECT_TRUE(isMissingGameCenter());
  service->setAvailable(true);
  determineGameCenter();
  EXPECT_FALSE(isMissingGameCenter());
  // A stored 0 means missing, unlike an absent entry, which counts as available.
  SaveData()->set("gameCenterAvailability", 0);
  EXPECT_TRUE(isMissingGameCenter());
}

}  // namespace
}  // namespace quop
