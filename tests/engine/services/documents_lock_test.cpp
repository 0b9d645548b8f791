// The documents folder's lock: one holder at a time, in this process or another, free again
// once released, and never waiting on a lock file that is not a regular file.
#include "engine/services/documents_lock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

using Result = DocumentsLock::Result;

class DocumentsLockTest : public EngineTest {
 protected:
  // What a lock taken by another process gets: the child's acquire as its exit code.
  static int acquireInChild(const std::filesystem::path& folder) {
    pid_t pid = ::fork();
    if (pid == 0) {
      DocumentsLock lock;
      std::string why;
      ::_exit(static_cast<int>(lock.acquire(folder, why)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(DocumentsLockTest, OneHolderAtATimePerFolder) {
  std::string why;
  const auto other = documents() / "other";
  std::filesystem::create_directories(other);
  {
    DocumentsLock first, second, elsewhere;
    ASSERT_EQ(first.acquire(documents(), why), Result::Held) << why;
    EXPECT_EQ(second.acquire(documents(), why), Result::InUse);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(acquireInChild(documents()), static_cast<int>(Result::InUse));
    EXPECT_EQ(elsewhere.acquire(other, why), Result::Held) << "another folder is free";
    first.release();
    EXPECT_EQ(second.acquire(documents(), why), Result::Held) << "free once released";
  }
  EXPECT_EQ(acquireInChild(documents()), static_cast<int>(Result::Held)) << "free once gone";
  EXPECT_TRUE(std::filesystem::is_regular_file(documents() / DOCUMENTS_LOCK_FILE));
}

TEST_F(DocumentsLockTest, ALockFileThatIsNoRegularFileIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo((documents() / DOCUMENTS_LOCK_FILE).c_str(), 0644), 0);
  DocumentsLock lock;
  std::string why;
  EXPECT_EQ(lock.acquire(documents(), why), Result::Unlockable);
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  EXPECT_EQ(lock.acquire(documents() / "no-such-folder", why), Result::Unlockable);
}

}  // namespace
}  // namespace quop
