// Playing levels for the recorder: a try plays exactly what the game's runner plays, tries
// side by side keep their order, and the solver mends a route whose press comes too late.
#include "tools/levels/level_player.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "tests/data/tree.h"
#include "tools/levels/level_assembly.h"
#include "tools/levels/route_solver.h"
#include "tools/levels/tool_session.h"

namespace quop::levels {
namespace {

// A gap over spikes, the stars along the way and one in the jump.
const char* kGapLevel = R"(spawn: [150, 600]
goal: [1500, 600]
ground:
  - [0, 700, 600]
  - [900, 1700, 600]
spikes:
  - [700, 900, 690]
stars: [[400, 560], [800, 400], [1200, 560]]
route:
  - {at: 718, hold: 40}
)";

class LevelPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    started_ = startToolSession(datatest::dataDir().string());
    dir_ =
        std::filesystem::temp_directory_path() / ("quop-player-test-" + std::to_string(getpid()));
    if (started_) started_ = buildLevelFile(parseLevelSource(kGapLevel, "1-3.yaml"), dir_.string());
  }
  static void TearDownTestSuite() {
    if (started_) endToolSession();
    std::filesystem::remove_all(dir_);
  }
  void SetUp() override {
    ASSERT_TRUE(started_) << "no data tree at " << datatest::dataDir();
    ASSERT_TRUE(player.prepare(levelFile(), 1, 3));
  }
  static std::string levelFile() { return (dir_ / "level_1-3.dat").string(); }
  static DeciderMaker taps(const std::string& text) {
    return [text] { return scriptedTaps(*parseTapText(text)); };
  }
  // The runner's own outcome line for the level with the script.
  static std::string runnerLine(const std::string& script) {
    auto quop = std::filesystem::path(datatest::dataDir()).parent_path() / "quop";
    std::string cmd =
        quop.string() + " --headless --log-level off --device documents=" + dir_.string() +
        "/docs --level 1-3 --level-file " + levelFile() + " --taps " + script + " --until clear";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out.substr(0, out.find(" time="));
  }
  LevelPlayer player;
  static inline bool started_ = false;
  static inline std::filesystem::path dir_;
};

TEST_F(LevelPlayerTest, ATryPlaysWhatTheGamesRunnerPlays) {
  for (const char* script : {"120:160", "130"}) {
    SCOPED_TRACE(script);
    PlayReport r = player.tryOne(taps(script), 3000);
    EXPECT_EQ(r.line(), runnerLine(script));
    EXPECT_EQ(formatTaps(r.taps), script) << "the presses made are the script's";
  }
}

TEST_F(LevelPlayerTest, TriesSideBySideComeBackInTheirOrderAndLeaveThePreparedGameAlone) {
  std::vector<DeciderMaker> makers = {taps("130"), taps("120:160"), taps("60:100")};
  std::vector<PlayReport> reports = player.tryAll(makers, 3000, 3);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].outcome, PlayReport::Death) << "a short hop into the spikes";
  EXPECT_EQ(reports[1].outcome, PlayReport::Clear);
  EXPECT_EQ(reports[1].stars, 3);
  EXPECT_EQ(formatTaps(reports[2].taps), "60:100");
  // The same try again gives the same report: every try starts from the prepared game.
  EXPECT_EQ(player.tryOne(taps("120:160"), 3000).line(), reports[1].line());
}

TEST_F(LevelPlayerTest, TheSolverMendsAPressThatComesTooLate) {
  LevelSource src = parseLevelSource(kGapLevel, "1-3.yaml");
  // Past the edge the hero is falling already: the press comes too late.
  PlayReport asWritten = player.tryOne([&] { return routeDecider(src.route, {}); }, 3000);
  EXPECT_FALSE(solved(asWritten)) << asWritten.line();
  SolveResult s = solveRoute(player, src.route, 3000, 4);
  ASSERT_TRUE(s.found) << s.best.line();
  EXPECT_GT(s.tries, 1);
  EXPECT_EQ(runnerLine(formatTaps(s.best.taps)), s.best.line());
}

}  // namespace
}  // namespace quop::levels
