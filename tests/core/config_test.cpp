// The display-mode file quop.config and the display-mode keys.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <allegro5/keycodes.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "engine/base/log.h"
#include "engine/scene/event.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Drives the display-mode setting through its file and through key events, comparing the flag in
// memory with the exact bytes on disk. restoreConfigData reads the file into the flag,
// enableFullscreen sets the flag and writes the file, and fullscreenAtStartup settles a requested
// mode against the stored one. The flag has three states: true, false, and empty when the file
// exists but gives no usable value.
class ConfigTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file = documents() / "quop.config";
  }
  // Replaces the whole content, since opening an ofstream this way truncates the file; binary mode
  // keeps the line ends as given.
  void write(const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
  // Returns nothing when the file cannot be opened, which keeps a missing file apart from an empty
  // one.
  std::optional<std::string> read() {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path file;
};

TEST_F(ConfigTest, AFirstRunIsFullScreenAndWritesTheFile) {
  EXPECT_EQ(configFilePath(), file);
  // With no file, the restore itself picks full screen and writes it, with no line end after the
  // value.
  restoreConfigData();
  EXPECT_EQ(isFullscreenEnable(), true);
  EXPECT_EQ(read(), "FULLSCREEN=true");
  enableFullscreen(false);
  EXPECT_EQ(isFullscreenEnable(), false);
  EXPECT_EQ(read(), "FULLSCREEN=false");
}

TEST_F(ConfigTest, ReadingTheFile) {
  struct Case {
    const char* content;
    std::optional<bool> flag;
  };
  // The value must match to the end of its line: "true" and "TRUE" count, but "True"-style mixed
  // case or a trailing space leaves the flag empty. The first line with the key decides even when
  // its value is unusable, so "yes" followed by a good line still gives empty.
  const std::vector<Case> cases = {
      {"FULLSCREEN=true", true},
      {"FULLSCREEN=TRUE", true},
      {"FULLSCREEN=false", false},
      {"FULLSCREEN=FALSE", false},
      {"FULLSCREEN=False", std::nullopt},
      {"FULLSCREEN=true ", std::nullopt},
      {"FULLSCREEN=", std::nullopt},
      {"# display\nmode: FULLSCREEN=false\n", false},       // the key may stand anywhere
      {"FULLSCREEN=yes\nFULLSCREEN=true\n", std::nullopt},  // only the first line counts
      {"FULLSCREEN=false\nFULLSCREEN=true\n", false},
      {"WINDOW=1\n\nsomething else", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    write(c.content);
    // Each restore must also clear the flag left by the row before: "False" follows a row that
    // gave false, yet has to end up empty.
    restoreConfigData();
    EXPECT_EQ(isFullscreenEnable(), c.flag) << c.content;
    EXPECT_EQ(read(), c.content) << "reading never rewrites the file";
  }
}

TEST_F(ConfigTest, EveryLineReadIsLogged) {
  write("one\nFULLSCREEN=false\nthree\n");
  LogCapture log;
  restoreConfigData();
  EXPECT_TRUE(log.contains("\"one\""));
  EXPECT_TRUE(log.contains("\"FULLSCREEN=false\""));
  EXPECT_FALSE(log.contains("\"three\"")) << "reading stops at the key";
}

// A FIFO in the file's place once held the start-up for good: it reads as a file without
// the key, and the next write puts a real file in its place.
TEST_F(ConfigTest, AFifoInTheFilesPlaceIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  LogCapture log;
  restoreConfigData();
  EXPECT_EQ(isFullscreenEnable(), std::nullopt);
  EXPECT_TRUE(log.contains("not a regular file"));
  EXPECT_TRUE(std::filesystem::is_fifo(file)) << "left alone";
  enableFullscreen(false);
  // Reading the content has to wait until the write has replaced the FIFO, because opening a FIFO
  // that has no writer would block the test.
  EXPECT_EQ(read(), "FULLSCREEN=false");
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenKeepsTheFlagForTheRun) {
  std::filesystem::create_directory(file);  // a folder where the file should be
  LogCapture log;
  restoreConfigData();
  enableFullscreen(true);
  EXPECT_TRUE(log.contains("cannot write"));
  // The failed write is only logged; the flag in memory still takes the new value.
  EXPECT_EQ(isFullscreenEnable(), true);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(ConfigTest, StartUpModeFromTheCommandLineOrTheFile) {
  struct Case {
    std::optional<std::string> content;
    std::optional<bool> requested;
    bool fullscreen;
    std::optional<std::string> after;
  };
  // A request wins over the file and is stored. Without one, a missing file means full screen and
  // is created, while an unusable value such as "maybe" means a window and stays in the file as it
  // was.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, true, "FULLSCREEN=true"},
      {std::nullopt, false, false, "FULLSCREEN=false"},
      {"FULLSCREEN=false", std::nullopt, false, "FULLSCREEN=false"},
      {"FULLSCREEN=false", true, true, "FULLSCREEN=true"},
      {"FULLSCREEN=true", std::nullopt, true, "FULLSCREEN=true"},
      {"FULLSCREEN=maybe", std::nullopt, false, "FULLSCREEN=maybe"},
  };
  for (const auto& c : cases) {
    // Starts each row without a file, so a row with no content does not read the one left by the
    // row before; removing a missing file is no error.
    std::filesystem::remove(file);
    if (c.content) write(*c.content);
    EXPECT_EQ(fullscreenAtStartup(c.requested), c.fullscreen) << c.content.value_or("no file");
    EXPECT_EQ(read(), c.after) << c.content.value_or("no file");
  }
}

TEST_F(ConfigTest, DisplayModeKeysAreKeptFromTheGame) {
  // Puts "FULLSCREEN=true" on disk first, so that the last read can show that F11 and Alt+Enter
  // stored nothing.
  restoreConfigData();
  auto key = [](EventType type, int code) {
    Event e;
    e.type = type;
    e.keycode = code;
    return e;
  };
  struct Step {
    Event event;
    bool kept;
  };
  // The filter remembers keys between events, so the order of the steps matters. Enter pressed
  // with Alt down is kept, and so is its release, although Alt went up in between: the game must
  // not get a release without its press. After the display is switched out Alt no longer counts as
  // held, so the next Enter goes to the game.
  const std::vector<Step> steps = {
      {key(EventType::KeyDown, ALLEGRO_KEY_F11), true},
      {key(EventType::KeyChar, ALLEGRO_KEY_F11), true},
      {key(EventType::KeyUp, ALLEGRO_KEY_F11), true},
      {key(EventType::KeyDown, ALLEGRO_KEY_ENTER), false},  // Enter alone is a tap
      {key(EventType::KeyUp, ALLEGRO_KEY_ENTER), false},
      {key(EventType::KeyDown, ALLEGRO_KEY_ALT), false},
      {key(EventType::KeyDown, ALLEGRO_KEY_ENTER), true},
      {key(EventType::KeyUp, ALLEGRO_KEY_ALT), false},
      {key(EventType::KeyUp, ALLEGRO_KEY_ENTER), true},
      {key(EventType::KeyDown, ALLEGRO_KEY_ALT), false},
      {key(EventType::DisplaySwitchOut, 0), false},  // Alt's release went elsewhere
      {key(EventType::KeyDown, ALLEGRO_KEY_ENTER), false},
      {key(EventType::KeyDown, ALLEGRO_KEY_SPACE), false},
  };
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(displayModeKeyFilter(steps[i].event), steps[i].kept) << "step " << i;
  // Without a window nothing switches, so nothing is stored.
  EXPECT_EQ(read(), "FULLSCREEN=true");
  EXPECT_FALSE(toggleFullscreen());
}

}  // namespace
}  // namespace quop
