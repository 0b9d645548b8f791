// The game program itself: a plain run opens the title; a run that names a level or plays a
// script goes straight into its level and never builds the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/game_run.h"

namespace quop::testing {
namespace {

class TitleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(gameProgram())) GTEST_SKIP() << "no game at " << gameProgram();
    std::random_device rd;
    scratch = std::filesystem::temp_directory_path() / ("quop-title-run-" + std::to_string(rd()));
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  GameRun play(std::vector<std::string> args) {
    args.insert(args.end(), {"--log-level", "info"});
    return runGame(scratch / "docs", scratch, args);
  }
  std::filesystem::path scratch;
};

TEST_F(TitleRunTest, APlainRunOpensTheTitleAndALevelRunItsLevel) {
  struct Case {
    std::vector<std::string> args;
    bool title;
  };
  const Case cases[] = {
      {{"--headless", "--steps", "30"}, true},
      {{"--headless", "--steps", "30", "--level", "1-2"}, false},
      {{"--headless", "--level", "1-1", "--until", "steps:5"}, false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    GameRun run = play(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("Title: entered") != std::string::npos, c.title) << run.err;
    EXPECT_EQ(run.err.find("Load next level") != std::string::npos, !c.title) << run.err;
  }
}

}  // namespace
}  // namespace quop::testing
