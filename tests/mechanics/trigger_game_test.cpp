// Senders and responders in the game itself: a level the test writes, played headless by the
// game program with its taps given on the command line, from the spawn point to the goal.
#include <filesystem>
#include <string>

#include "tests/mechanics/trigger_world.h"
#include "tests/support/game_run.h"

namespace quop::testing {
namespace {

class TriggerGameTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    if (!std::filesystem::exists(gameProgram())) GTEST_SKIP() << "no game at " << gameProgram();
  }
  // Plays the level file as level 1-4 until its clear, at most `maxSteps`; the outcome line
  // without its steps and time.
  std::string play(const std::string& file, const std::string& taps, int maxSteps) {
    std::vector<std::string> args = {
        "--level-file", (documents() / file).string(), "--level", "1-4", "--until", "clear",
        "--max-steps",  std::to_string(maxSteps)};
    if (!taps.empty()) args.insert(args.end(), {"--taps", taps});
    GameRun run = runGame(documents() / "saves", documents(), args);
    EXPECT_TRUE(run.code == 0 || run.code == 1) << run.err;
    return run.out.substr(0, run.out.find(" steps="));
  }
};

TEST_F(TriggerGameTest, TheHeroFlipsTheSwitchOnHisWayAndWalksThroughTheDoorToTheGoal) {
  addGround(0, 3000, 550);
  addSpawnPoint({300, 500}, 1);
  Node* door = addDoor(1100, 550);
  addSwitch({700, 530}, comp(door, GAMEPLAY_DOOR_TYPE));
  addGoal({1500, 500});
  ASSERT_TRUE(writeLevel("switch.dat"));
  std::filesystem::create_directories(documents() / "saves");
  // The step at which he reaches the switch, from the same level played here.
  ASSERT_NE(playLevelFile("switch.dat"), nullptr);
  startPlay({300, 500});
  int atSwitch = stepsUntil([&] { return hero->position().x > 690; }, 300);
  ASSERT_GT(atSwitch, 0);
  std::string tap = std::to_string(atSwitch + 3) + ":" + std::to_string(atSwitch + 6);
  EXPECT_EQ(play("switch.dat", tap, 1500), "clear stars=0 coins=0");
  EXPECT_EQ(play("switch.dat", "", 1500), "running stars=0 coins=0") << "the door stays shut";
}

}  // namespace
}  // namespace quop::testing
