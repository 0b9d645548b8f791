// Writes of the services' files: whole replacement through a temporary file, nothing left
// behind, the old file untouched when a write fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/services/services_file.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

class ServicesFileTest : public EngineTest {
 protected:
  std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ServicesFileTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  auto f = documents() / "record.dat";
  ASSERT_TRUE(writeServiceFile(f, "a long first content that is longer"));
  ASSERT_TRUE(writeServiceFile(f, std::string("short\0!", 7)));
  EXPECT_EQ(readServiceFile(f), std::string("short\0!", 7));
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"record.dat"});
  EXPECT_FALSE(readServiceFile(documents() / "never-written.dat"));
}

TEST_F(ServicesFileTest, AFailedWriteIsLoggedAndKeepsWhatWasThere) {
  // The target is a folder: the rename over it fails after the temporary was written.
  auto blocked = documents() / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  LogCapture log;
  EXPECT_FALSE(writeServiceFile(blocked, "new"));
  EXPECT_TRUE(log.contains("cannot write"));
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  EXPECT_EQ(namesIn(documents()), std::vector<std::string>{"blocked"});
  // A folder that does not exist: nothing to write into.
  EXPECT_FALSE(writeServiceFile(documents() / "no" / "such" / "folder.dat", "x"));
}

TEST_F(ServicesFileTest, LinesAreAppendedWhole) {
  auto f = documents() / "events.log";
  ASSERT_TRUE(appendServiceLine(f, "one"));
  ASSERT_TRUE(appendServiceLine(f, "two"));
  EXPECT_EQ(readServiceFile(f), "one\ntwo\n");
  LogCapture log;
  EXPECT_FALSE(appendServiceLine(documents() / "no" / "such.log", "x"));
  EXPECT_TRUE(log.contains("cannot append"));
}

}  // namespace
}  // namespace quop
