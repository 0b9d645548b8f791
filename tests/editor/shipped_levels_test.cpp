// Shipped levels through the editor: loaded, repaired by Update script and saved, they come
// out as they went in, and the game plays the saved file to its clear with its recorded taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/level_dialogs.h"
#include "persist/pluto_persist.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/game_run.h"

namespace quop::testing {
namespace {

class ShippedLevelsTest : public EditorTest {};

TEST_F(ShippedLevelsTest, LoadedRepairedAndSavedTheyAreUnchangedAndPlayToTheirClear) {
  struct Level {
    int episode, level;
    const char* why;
  };
  // One with kick boots, and the widest (its far end at x 17 675).
  const Level levels[] = {{2, 3, "boots"}, {901, 20, "widest"}};
  open();
  for (const Level& l : levels) {
    const std::string name = std::to_string(l.episode) + "-" + std::to_string(l.level);
    SCOPED_TRACE(name + " (" + l.why + ")");
    ASSERT_TRUE(loadEditorLevel(l.episode, l.level));
    // Compared before the level's first update: its backdrop's animations run in the editor.
    director().applySceneChanges();
    Node* level = director().currentScene();
    const std::vector<uint8_t> before = *PlutoPersist::saveToBuffer({}, Value(level));
    press({40, 40}, 2);
    release({662, 184}, 2);  // Update script
    EXPECT_EQ(*PlutoPersist::saveToBuffer({}, Value(level)), before);
    ASSERT_TRUE(saveEditorLevel(l.episode, l.level));
    const auto saved = documents() / "data/level" / ("level_" + name + ".dat");
    const std::string bytes = readAll(saved);
    EXPECT_EQ(bytes, std::string(before.begin(), before.end()));

    // The game reads the saved file in place of the data tree's and clears it.
    const auto scratch = documents() / ("run-" + name);
    std::filesystem::create_directories(scratch);
    GameRun run = runGame(
        documents(), scratch,
        {"--level", name, "--taps", recordedTaps(name), "--until", "clear", "--log-level", "info"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("clear stars=3"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find((documents() / "data/level").string() + " at 'data/level'"),
              std::string::npos)
        << "the saved levels are read ahead of the data tree";
    EXPECT_EQ(readAll(saved), bytes) << "playing it leaves the file alone";
  }
}

}  // namespace
}  // namespace quop::testing
