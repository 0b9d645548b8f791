// Writes of the services' files: whole replacement through a temporary file, nothing left
// behind, the old file untouched when a write fails; reads only of regular files of a
// bounded size, never waiting on whatever else stands in a file's place.
#include <sys/stat.h>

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

// Each case stands where a file is read; none of them may hold the reader (a FIFO without
// a writer blocks an ordinary open until one comes).
TEST_F(ServicesFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  const auto dir = documents();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directories(dir / "folder");
  std::ofstream(dir / "eight", std::ios::binary) << "12345678";
  struct Case {
    std::filesystem::path file;
    size_t maxBytes;
    FileReadStatus status;
    const char* error;
  };
  const Case cases[] = {
      {dir / "fifo", 100, FileReadStatus::Refused, "not a regular file"},
      {dir / "folder", 100, FileReadStatus::Refused, "not a regular file"},
      {"/dev/zero", 100, FileReadStatus::Refused, "not a regular file"},
      {dir / "eight", 7, FileReadStatus::Refused, "more than the 7"},
      {dir / "eight", 8, FileReadStatus::Read, ""},
      {dir / "missing", 8, FileReadStatus::Missing, ""},
      {dir / "eight" / "below", 8, FileReadStatus::Missing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string() + " max " + std::to_string(c.maxBytes));
    FileRead r = readRegularFile(c.file, c.maxBytes);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(r.bytes, c.status == FileReadStatus::Read ? "12345678" : "");
  }
  LogCapture log;
  EXPECT_FALSE(readServiceFile(dir / "fifo"));
  EXPECT_TRUE(log.contains("not a regular file"));
  // Appending never waits on a FIFO either, and leaves it as it is.
  EXPECT_FALSE(appendServiceLine(dir / "fifo", "x"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
}

}  // namespace
}  // namespace quop
