// The soft-lock explorer: its random changes to a level's taps are seeded and keep the
// runner's rules; it finds the soft-lock of a level made to have one, with the taps that
// reach it, and tells a hero who only waits for a tap (hanging from an edge, walking a loop
// with a way out) from one who is stuck for good.
#include "tools/levels/explorer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/data/tree.h"
#include "tools/levels/level_assembly.h"
#include "tools/levels/tool_session.h"

namespace quop::levels {
namespace {

std::vector<ScriptedTap> tapsOf(const std::string& text) {
  return text.empty() ? std::vector<ScriptedTap>{} : *parseTapText(text);
}

TEST(PerturbTapsTest, ChangesAreSeededAndKeepTheRunnersOrder) {
  std::vector<ScriptedTap> taps = tapsOf("100:130,300,420:470,600:610,900:960,1200");
  EXPECT_EQ(formatTaps(perturbTaps(taps, 7, "1-1", 3)), formatTaps(perturbTaps(taps, 7, "1-1", 3)))
      << "the same seed, level and run give the same taps";
  std::set<std::string> seen;
  int dropped = 0, added = 0, moved = 0, stretched = 0;
  for (int run = 0; run < 200; ++run) {
    std::vector<ScriptedTap> p = perturbTaps(taps, 7, "1-1", run);
    seen.insert(formatTaps(p));
    for (size_t i = 1; i < p.size(); ++i)
      ASSERT_GE(p[i].press, p[i - 1].release) << "a press never comes before the last release";
    for (const ScriptedTap& t : p) ASSERT_GT(t.release, t.press);
    if (p.size() < taps.size()) ++dropped;
    if (p.size() > taps.size()) ++added;
    for (const ScriptedTap& t : p) {
      bool samePress = false, sameHold = false;
      for (const ScriptedTap& o : taps) {
        samePress |= o.press == t.press;
        sameHold |= o.press == t.press && o.release == t.release;
      }
      if (!samePress) ++moved;
      if (samePress && !sameHold) ++stretched;
    }
  }
  EXPECT_GT(seen.size(), 150u) << "runs differ from each other";
  EXPECT_GT(dropped, 0);
  EXPECT_GT(added, 0);
  EXPECT_GT(moved, 0);
  EXPECT_GT(stretched, 0);
  EXPECT_NE(formatTaps(perturbTaps(taps, 8, "1-1", 3)), formatTaps(perturbTaps(taps, 7, "1-1", 3)));
}

class ExplorerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    started_ = startToolSession(datatest::dataDir().string());
    dir_ =
        std::filesystem::temp_directory_path() / ("quop-explorer-test-" + std::to_string(getpid()));
  }
  static void TearDownTestSuite() {
    if (started_) endToolSession();
    std::filesystem::remove_all(dir_);
  }
  void SetUp() override { ASSERT_TRUE(started_) << "no data tree at " << datatest::dataDir(); }
  // The fixture level built as level 1-5; its file.
  static std::string build(const std::string& fixture) {
    auto text = readTextFile((datatest::sourceDir() / "tests/data/levels" / fixture).string());
    EXPECT_TRUE(text) << fixture;
    std::filesystem::path out = dir_ / fixture;
    EXPECT_TRUE(buildLevelFile(parseLevelSource(text.value_or(""), "1-5.yaml"), out.string()));
    return (out / "level_1-5.dat").string();
  }
  ExploreSummary explore(const std::string& fixture, const std::string& taps, int runs) {
    return exploreLevel(player, build(fixture), 1, 5, "1-5", tapsOf(taps), runs, 1, 4, 6000);
  }
  LevelPlayer player;
  static inline bool started_ = false;
  static inline std::filesystem::path dir_;
};

TEST_F(ExplorerTest, FindsTheSoftLockOfALevelMadeToHaveOneWithTheTapsThatReachIt) {
  // Whatever he does, he walks between the posts for ever.
  ExploreSummary s = explore("soft_lock.yaml", "200:230,500", 4);
  EXPECT_EQ(s.runs, 4);
  ASSERT_EQ(s.softLocks.size(), 4u) << s.cleared << " cleared, " << s.waiting << " waiting";
  for (const ExploreRun& r : s.softLocks) {
    EXPECT_EQ(r.hero.state, "walk");
    EXPECT_GT(r.hero.x, 400);
    EXPECT_LT(r.hero.x, 1000);
    EXPECT_GE(r.stuckAt, 0u);
    std::string line = describeSoftLock("1-5", r);
    EXPECT_NE(line.find("SOFT-LOCK 1-5 run " + std::to_string(r.run)), std::string::npos) << line;
    EXPECT_NE(line.find(r.taps.empty() ? "(none)" : formatTaps(r.taps)), std::string::npos) << line;
  }
  // The same seed finds the same runs again.
  ExploreSummary again = explore("soft_lock.yaml", "200:230,500", 4);
  ASSERT_EQ(again.softLocks.size(), 4u);
  EXPECT_EQ(formatTaps(again.softLocks[2].taps), formatTaps(s.softLocks[2].taps));
  EXPECT_EQ(again.softLocks[2].stuckAt, s.softLocks[2].stuckAt);
}

TEST_F(ExplorerTest, AHeroLeftHangingWaitsForATapAndIsNoSoftLock) {
  // The jump without the tap that climbs: he hangs from the edge until someone taps.
  ExploreSummary s = explore("hang.yaml", "107:152", 6);
  EXPECT_TRUE(s.softLocks.empty()) << describeSoftLock("1-5", s.softLocks.at(0));
  EXPECT_GE(s.waiting, 3) << s.cleared << " cleared, " << s.lost << " lost";
  // With its whole solution most runs clear, and none is stuck.
  ExploreSummary solved = explore("hang.yaml", "107:152,152", 6);
  EXPECT_TRUE(solved.softLocks.empty());
  EXPECT_GE(solved.cleared, 3);
}

TEST_F(ExplorerTest, AHeroWalkingALoopWithAWayOutIsNoSoftLock) {
  // Without a tap he walks between the posts; a jump at the right place takes him out.
  ExploreSummary s = explore("loop.yaml", "", 3);
  EXPECT_TRUE(s.softLocks.empty()) << describeSoftLock("1-5", s.softLocks.at(0));
  EXPECT_EQ(s.waiting, 3);
}

TEST_F(ExplorerTest, ALoopLeftByOneTapThatASecondTapUndoesIsNoSoftLock) {
  // Taps now and then, or jumps, let go of the ladder before its top: only a single tap at
  // the ladder takes him out.
  ExploreSummary s = explore("ladder_loop.yaml", "", 3);
  EXPECT_TRUE(s.softLocks.empty()) << describeSoftLock("1-5", s.softLocks.at(0));
  EXPECT_EQ(s.waiting, 3) << s.cleared << " cleared, " << s.lost << " lost";
}

}  // namespace
}  // namespace quop::levels
