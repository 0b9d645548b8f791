// The play runner: the real game, headless, on level files that the test writes, driven by a
// tap script through the input router, ending by its rule with one outcome line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/constants.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/services/documents_lock.h"
#include "mechanics/goal.h"
#include "mechanics/star.h"
#include "tests/level/level_fixture.h"
#include "tests/support/game_run.h"

namespace quop::testing {
namespace {

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PlayRunnerTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    if (!std::filesystem::exists(gameProgram())) GTEST_SKIP() << "no game at " << gameProgram();
  }
  // Runs the game with the arguments (the documents folder is the test's own).
  GameRun play(const std::vector<std::string>& args) {
    return runGame(documents() / "docs", documents(), args);
  }
  // A flat level: ground under a spawn point, nothing to clear.
  std::string flatLevel() {
    auto root = Node::create("level");
    addGround(*root, {1000, 640}, 4000, 40);
    addSpawnPoint(*root, {300, 560});
    std::string path = docPath("flat.dat");
    EXPECT_TRUE(PlutoPersist::save({}, Value(root.get()), path));
    return path;
  }
  // Ground, a spawn point, three stars on the hero's way and the goal at its end.
  std::string levelToClear() {
    EXPECT_TRUE(mountDataFolder(gameProgram().parent_path() / "data"));
    auto root = Node::create("level");
    addGround(*root, {1000, 640}, 4000, 40);
    addSpawnPoint(*root, {300, 560});
    for (double x : {550.0, 700.0, 850.0}) {
      Node* star = sensorAt(*root, {x, 590}, 30);
      star->gameObject()->add<Sprite>();
      star->gameObject()->add<BitmapSource>()->load("data/gfx/Item/star.yaml");
      star->gameObject()->add<KeyframeAnimation>();
      initStarComponent(*addUserComponent(*star->gameObject(), GAMEPLAY_STAR_TYPE));
    }
    Node* goal = sensorAt(*root, {1100, 570}, 100);
    goal->gameObject()->add<Sprite>();
    goal->gameObject()->add<BitmapSource>()->load("data/gfx/girl/bear_waiting_0.yaml");
    initGoalComponent(*addUserComponent(*goal->gameObject(), GAMEPLAY_GOAL_TYPE));
    std::string path = docPath("clear.dat");
    EXPECT_TRUE(PlutoPersist::save({}, Value(root.get()), path));
    return path;
  }
  // The flat level with spikes on the hero's way.
  std::string levelWithSpikes() {
    auto root = Node::create("level");
    addGround(*root, {1000, 640}, 4000, 40);
    addSpawnPoint(*root, {300, 560});
    Node* spikes = addGround(*root, {600, 610}, 80, 20);
    spikes->gameObject()->get<Fixture>()->setCollisionId(SPIKE_COLLISION_TYPE);
    std::string path = docPath("spikes.dat");
    EXPECT_TRUE(PlutoPersist::save({}, Value(root.get()), path));
    return path;
  }
  static Node* sensorAt(Node& parent, Vec2 at, double size) {
    Node* n = addChildAt(parent, at);
    Body* b = n->gameObject()->add<Body>();
    b->setType(BodyType::Static);
    Fixture* f = n->gameObject()->add<Fixture>(b);
    f->setBox(size, size);
    f->setSensor(true);
    return n;
  }
};

// The hero walks by himself over the three stars to the goal: the level clears.
TEST_F(PlayRunnerTest, AHeroLeftAloneTakesTheThreeStarsAndClearsTheLevel) {
  std::string level = levelToClear();
  GameRun r = play({"--level-file", level, "--level", "1-1", "--until", "clear"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind("clear stars=3 coins=0 steps=", 0), 0u) << r.out;
  // The level time runs from the start of play to the clear, as long as the steps played.
  double steps = std::stod(r.out.substr(r.out.find("steps=") + 6));
  double time = std::stod(r.out.substr(r.out.find("time=") + 5));
  EXPECT_GT(time, 2.0) << r.out;
  EXPECT_NEAR(time, steps * FIXED_UPDATE_INTERVAL, 2 * FIXED_UPDATE_INTERVAL) << r.out;
  // Waiting for a death instead, the clear is a failure.
  GameRun death = play({"--level-file", level, "--until", "death", "--max-steps", "3000"});
  EXPECT_EQ(death.code, 1) << death.out;
  EXPECT_EQ(death.out.rfind("clear stars=3", 0), 0u) << death.out;
}

TEST_F(PlayRunnerTest, ATapScriptRunsExactlyAndTheSameEveryTime) {
  std::string level = flatLevel();
  std::vector<std::string> args = {"--level-file", level,      "--level", "1-2",
                                   "--taps",       "30,60:90", "--until", "steps:120"};
  GameRun a = play(args);
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, "running stars=0 coins=0 steps=120 time=2.033\n");
  // The taps went through the input router to GameArbiter, each press and each release.
  EXPECT_EQ(countOf(a.err, "GameArbiter.quop\n"), 2u) << a.err;
  EXPECT_EQ(countOf(a.err, "GameArbiter.quopRelease"), 2u);
  GameRun b = play(args);
  EXPECT_EQ(b.code, 0);
  EXPECT_EQ(b.out, a.out);
}

TEST_F(PlayRunnerTest, WaitingForAClearOrADeathGivesUpAfterTheMaximumAndFails) {
  std::string level = flatLevel();
  GameRun clear = play({"--level-file", level, "--until", "clear", "--max-steps", "90"});
  EXPECT_EQ(clear.code, 1) << clear.err;
  EXPECT_EQ(clear.out.rfind("running stars=0 coins=0 steps=90 ", 0), 0u) << clear.out;
  GameRun death = play({"--level-file", level, "--until", "death", "--max-steps", "30"});
  EXPECT_EQ(death.code, 1);
  EXPECT_EQ(death.out.rfind("running stars=0 coins=0 steps=30 ", 0), 0u) << death.out;
}

// The hero walks into the spikes: the run waiting for a death succeeds, the one waiting
// for a clear fails, both on the same outcome line.
TEST_F(PlayRunnerTest, AHeroLeftAloneDiesOnTheSpikes) {
  std::string level = levelWithSpikes();
  GameRun death = play({"--level-file", level, "--until", "death"});
  ASSERT_EQ(death.code, 0) << death.out << death.err;
  EXPECT_EQ(death.out.rfind("death stars=0 coins=0 steps=", 0), 0u) << death.out;
  GameRun clear = play({"--level-file", level, "--until", "clear"});
  EXPECT_EQ(clear.code, 1);
  EXPECT_EQ(clear.out, death.out);
}

TEST_F(PlayRunnerTest, AMissingOrBrokenLevelFileIsAClearErrorWithoutAnOutcome) {
  GameRun missing = play({"--level", "9-9", "--until", "clear"});
  EXPECT_EQ(missing.code, 3);
  EXPECT_NE(missing.err.find("level_9-9.dat is missing"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
  std::string broken = docPath("broken.dat");
  std::ofstream(broken) << "this is not a level";
  GameRun bad = play({"--level-file", broken, "--until", "clear"});
  EXPECT_EQ(bad.code, 3);
  EXPECT_NE(bad.err.find("could not be loaded"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
}

// A relative path is looked up on the disk first (from where the game was started), then
// in the data tree; whatever is there must be a regular file: a FIFO is refused at once.
TEST_F(PlayRunnerTest, ALevelFileIsLookedUpOnTheDiskFirstAndMustBeARegularFile) {
  std::string relative = std::filesystem::relative(flatLevel()).string();
  ASSERT_FALSE(std::filesystem::path(relative).is_absolute()) << relative;
  GameRun r = play({"--level-file", relative, "--until", "steps:10"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("running stars=0 coins=0 steps=10 ", 0), 0u) << r.out;
  std::string fifo = docPath("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& f : {fifo, std::filesystem::relative(fifo).string()}) {
    GameRun bad = play({"--level-file", f, "--until", "clear"});
    EXPECT_EQ(bad.code, 3) << f << "\n" << bad.err;
    EXPECT_EQ(bad.out, "");
  }
}

// Two games on one documents folder each wrote their own whole record, so one of two clears
// was lost: while a game holds the folder, another one says so in one line and stops.
TEST_F(PlayRunnerTest, ASecondGameOnTheSameDocumentsFolderSaysSoAndDoesNotStart) {
  std::string level = levelToClear();
  const auto docs = documents() / "docs";
  std::filesystem::create_directories(docs);
  {
    DocumentsLock running;  // the first game, as far as the second one can tell
    std::string why;
    ASSERT_EQ(running.acquire(docs, why), DocumentsLock::Result::Held) << why;
    GameRun second = play({"--level-file", level, "--until", "clear"});
    EXPECT_EQ(second.code, 4) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(
        countOf(second.err, "another quop is running on the documents folder " + docs.string()), 1u)
        << second.err;
    EXPECT_FALSE(std::filesystem::exists(docs / "savedata.dat")) << "nothing was touched";
  }
  GameRun alone = play({"--level-file", level, "--until", "clear"});
  EXPECT_EQ(alone.code, 0) << alone.err;
  EXPECT_TRUE(std::filesystem::exists(docs / "savedata.dat"));
}

TEST_F(PlayRunnerTest, BadArgumentsPrintTheUsage) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--taps", "5:3"},
                                             {"--taps", "10,8"},
                                             {"--taps", "10:20,15"},
                                             {"--taps", ""},
                                             {"--until", "never"},
                                             {"--until", "steps:"},
                                             {"--max-steps", "0"},
                                             {"--level", "1"},
                                             {"--level", "0-3"},
                                             {"--level-file"}}) {
    GameRun r = play(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_NE(r.err.find("usage: quop"), std::string::npos) << args[0];
  }
}

TEST(TapScriptTest, PressesAndReleasesInStepOrder) {
  std::string err;
  auto taps = parseTaps("120,300:340,340", err);
  ASSERT_TRUE(taps) << err;
  ASSERT_EQ(taps->size(), 3u);
  EXPECT_EQ((*taps)[0].press, 120u);
  EXPECT_EQ((*taps)[0].release, 121u);
  EXPECT_EQ((*taps)[1].press, 300u);
  EXPECT_EQ((*taps)[1].release, 340u);
  EXPECT_EQ((*taps)[2].press, 340u);  // pressed again in the step it was released
  EXPECT_EQ((*taps)[2].release, 341u);
  EXPECT_TRUE(parseTaps("0", err));
  EXPECT_FALSE(parseTaps("1,,2", err));
  EXPECT_FALSE(parseTaps("a", err));
}

}  // namespace
}  // namespace quop::testing
