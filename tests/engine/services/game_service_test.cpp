// The local game service: reports kept in the documents folder, failed reports handed back
// later through the named game function, and the flush after a sign-in.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Checks that the local game service keeps good reports in its file and hands failed ones back
// through the game function named in the report. The fixture defines those functions and notes
// their calls in retained and flushes. Failures and the flush after a sign-in wait for the next
// engine step, so tests call steps before they expect either. Reports succeed only while a player
// is signed in and the service is available and not set to fail.
class GameServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    documents();
    // What the game's save module does with a failed report: keep it for a later flush.
    functions().define("retainAchievement", [this](CallArgs a) {
      retained.push_back("achievement " + arg(a, 0).asText() + " " + numberOf(arg(a, 1)));
      return Value();
    });
    functions().define("retainLeaderboardScore", [this](CallArgs a) {
      retained.push_back("score " + arg(a, 0).asText() + " " + numberOf(arg(a, 1)));
      return Value();
    });
    functions().define("flushRetainedGameCenterData", [this](CallArgs) {
      ++flushes;
      return Value();
    });
  }
  // Default stream formatting writes 35.0 as "35" and 41250.0 as "41250". It keeps six significant
  // digits, so a seven-digit score such as 1234567 would come out as 1.23457e+06.
  static std::string numberOf(const Value& v) {
    std::ostringstream os;
    os << v.asNumber();
    return os.str();
  }
  // Asks for the service on each call and keeps no reference, because setGameService and
  // resetEngine replace the object during a test.
  LocalGameService& service() { return *localGameService(); }
  std::vector<std::string> retained;
  int flushes = 0;
};

TEST_F(GameServiceTest, AFailingServiceHandsReportsBackAtTheNextStepInOrder) {
  service().signIn();
  service().setFailing(true);
  gameService().reportAchievement("mac_achv_1001", 35, "retainAchievement");
  gameService().postScore("brisk_ep1", 41250, "retainLeaderboardScore");
  // An achievement after a score shows that both kinds wait in one queue; two separate queues
  // would bring this one back before the score.
  gameService().reportAchievement("mac_score_1001", 100, "retainAchievement");
  EXPECT_TRUE(retained.empty()) << "never from inside the report call";
  EXPECT_EQ(service().pendingFailures(), 3u);
  steps(1);
  EXPECT_EQ(retained,
            (std::vector<std::string>{"achievement mac_achv_1001 35", "score brisk_ep1 41250",
                                      "achievement mac_score_1001 100"}));
  // A failed report leaves no trace in the service itself; the game's retained copy is what can be
  // sent again.
  EXPECT_FALSE(service().achievement("mac_achv_1001"));
  EXPECT_FALSE(service().bestScore("brisk_ep1"));
  steps(1);
  EXPECT_EQ(retained.size(), 3u) << "each failure comes back once";

  // The service works again: the same reports, sent again, are kept.
  service().setFailing(false);
  gameService().reportAchievement("mac_achv_1001", 35, "retainAchievement");
  gameService().postScore("brisk_ep1", 41250, "retainLeaderboardScore");
  steps(1);
  // Still the three from before: a report that succeeds does not call its function.
  EXPECT_EQ(retained.size(), 3u);
  EXPECT_EQ(service().achievement("mac_achv_1001"), 35.0);
  EXPECT_EQ(service().bestScore("brisk_ep1"), 41250);
}

TEST_F(GameServiceTest, ReportsFailWithoutASignedInPlayerOrWhenUnavailable) {
  // Fails because nobody has signed in yet; the score below fails because the service is
  // unavailable. Both come back in the same way.
  gameService().reportAchievement("achv_1001", 50, "retainAchievement");
  service().setAvailable(false);
  EXPECT_FALSE(gameService().signIn());
  EXPECT_FALSE(gameService().signedIn());
  gameService().postScore("brisk_ep2", 7, "retainLeaderboardScore");
  steps(1);
  EXPECT_EQ(retained, (std::vector<std::string>{"achievement achv_1001 50", "score brisk_ep2 7"}));
}

TEST_F(GameServiceTest, ASignInFlushesRetainedReportsOnceAtTheNextStep) {
  EXPECT_TRUE(gameService().offersSignIn());
  EXPECT_TRUE(gameService().signIn());
  // A second sign-in before the step adds no second flush, and the later steps do not repeat it.
  EXPECT_TRUE(gameService().signIn());
  EXPECT_EQ(flushes, 0);
  steps(3);
  EXPECT_EQ(flushes, 1);
}

TEST_F(GameServiceTest, ProgressOnlyRisesAndTheBestScoreStaysAcrossARestart) {
  service().signIn();
  gameService().reportAchievement("achv_1002", 33.33, "retainAchievement");
  // Lower than the stored 33.33, so it is ignored without counting as a failure.
  gameService().reportAchievement("achv_1002", 20, "retainAchievement");
  // Progress is capped at 100, so 250 is kept as 100.
  gameService().reportAchievement("coin_1001", 250, "retainAchievement");
  gameService().postScore("brisk_ep1", 900, "retainLeaderboardScore");
  gameService().postScore("brisk_ep1", 300, "retainLeaderboardScore");
  EXPECT_EQ(service().achievement("achv_1002"), 33.33);
  EXPECT_EQ(service().achievement("coin_1001"), 100.0);
  EXPECT_EQ(service().bestScore("brisk_ep1"), 900);

  // Drops the service object with whatever it holds in memory, so the values below can only come
  // from the file.
  setGameService(nullptr);  // a new run of the program reads the file
  EXPECT_EQ(service().achievement("achv_1002"), 33.33);
  EXPECT_EQ(service().achievement("coin_1001"), 100.0);
  EXPECT_EQ(service().bestScore("brisk_ep1"), 900);
  EXPECT_FALSE(service().achievement("never"));
}

TEST_F(GameServiceTest, UnreadableLinesAreSkippedWithOneLogLine) {
  // Two lines are good and four are not: one without fields, a score that is no number, a progress
  // too large for a double, and an unknown kind. The temporary stream closes at the end of the
  // statement, so the file is complete before the service reads it.
  std::ofstream(service().file()) << "achievement\tachv_1001\t75\n"
                                  << "garbage line\n"
                                  << "score\tbrisk_ep1\tnot-a-number\n"
                                  << "score\tbrisk_ep2\t1200\n"
                                  << "achievement\tachv_1002\t1e999\n"
                                  << "medal\tx\t1\n";
  // Has to stand before the first query, because that is when the file is read and the skipped
  // lines are logged.
  LogCapture log;
  EXPECT_EQ(service().achievement("achv_1001"), 75.0);
  EXPECT_EQ(service().bestScore("brisk_ep2"), 1200);
  EXPECT_FALSE(service().bestScore("brisk_ep1"));
  EXPECT_FALSE(service().achievement("achv_1002"));
  // One line for the whole file, although four queries were made.
  EXPECT_EQ(log.count("skipped 4 unreadable lines"), 1u);
}

TEST_F(GameServiceTest, UnusableReportsAreDroppedAndUnknownCallbacksLogged) {
  service().signIn();
  LogCapture log;
  // An id with a newline would break the line format of the file. An empty id and a progress that
  // is not a number are refused as well.
  gameService().reportAchievement("bad\nid", 100, "retainAchievement");
  gameService().reportAchievement("", 100, "retainAchievement");
  gameService().reportAchievement("achv_1001", std::nan(""), "retainAchievement");
  steps(1);
  // A dropped report is not a failed one: it is not handed back, as sending it again could not
  // succeed.
  EXPECT_TRUE(retained.empty());
  EXPECT_EQ(log.count("dropped"), 3u);
  EXPECT_FALSE(service().achievement("achv_1001"));

  service().setFailing(true);
  // The name is looked up when the failure is handed back, so the log line appears only after the
  // step.
  gameService().postScore("brisk_ep1", 5, "noSuchFunction");
  steps(1);
  EXPECT_TRUE(log.contains("no game function \"noSuchFunction\""));
}

TEST_F(GameServiceTest, TheEngineResetPutsAFreshLocalServiceBack) {
  service().signIn();
  service().setFailing(true);
  resetEngine();
  // Points the service that follows the reset at this test's folder again.
  device().set("documents", documents().string());
  EXPECT_FALSE(gameService().signedIn());
  ASSERT_NE(localGameService(), nullptr);
  EXPECT_EQ(service().pendingFailures(), 0u);
}

}  // namespace
}  // namespace quop
