// The local secure store: the coin balance in an owner-only file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/services/secure_store.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Checks that the coin balance is stored in a file with mode 0600, that damaged content is told
// apart from no content, and that a write repairs both mode and content. The shared secureStore()
// and the fixture's own store work on the same file, so a test can write through one and inspect
// through the other.
class SecureStoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    documents();
  }
  LocalSecureStore store;
  mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Masks off the file type and leaves the permission bits. If stat fails, the zeroed struct
    // gives 0, which does not match 0600.
    return st.st_mode & 0777;
  }
};

TEST_F(SecureStoreTest, TheBalanceIsKeptInAFileOnlyItsOwnerMayRead) {
  EXPECT_FALSE(secureStore().coinBalance()) << "nothing stored yet";
  EXPECT_FALSE(secureStore().balanceUnreadable());
  ASSERT_TRUE(secureStore().setCoinBalance(2150));
  EXPECT_EQ(secureStore().coinBalance(), 2150);
  EXPECT_EQ(modeOf(store.file()), 0600u);
  // Zero is a stored balance, distinct from the empty result before the first write.
  ASSERT_TRUE(secureStore().setCoinBalance(0));
  EXPECT_EQ(secureStore().coinBalance(), 0);
}

TEST_F(SecureStoreTest, AFileLeftReadableByOthersBecomesOwnerOnlyAtTheNextWrite) {
  std::ofstream(store.file()) << "coinCount=10\n";
  // Set explicitly, because the mode of a newly created file depends on the umask.
  std::filesystem::permissions(store.file(), std::filesystem::perms(0644));
  EXPECT_EQ(store.coinBalance(), 10);
  ASSERT_TRUE(store.setCoinBalance(11));
  EXPECT_EQ(modeOf(store.file()), 0600u);
}

TEST_F(SecureStoreTest, BadContentReadsAsNoBalanceAndANegativeOneIsStoredAsZero) {
  // In turn: an empty file, no digits, trailing letters, another key, a negative number and one
  // too large for a 64-bit integer.
  for (const char* text : {"", "coinCount=", "coinCount=12abc", "coins=12", "coinCount=-5",
                           "coinCount=99999999999999999999999"}) {
    std::ofstream(store.file()) << text;
    LogCapture log;
    EXPECT_FALSE(store.coinBalance()) << text;
    EXPECT_TRUE(log.contains("no readable coin balance")) << text;
    EXPECT_TRUE(store.balanceUnreadable()) << "a damaged store is not an empty one: " << text;
  }
  LogCapture log;
  // The file still holds the last bad text, so this also shows that a write replaces damaged
  // content and ends the unreadable state.
  ASSERT_TRUE(store.setCoinBalance(-40));
  EXPECT_TRUE(log.contains("stored as 0"));
  EXPECT_EQ(store.coinBalance(), 0);
  EXPECT_FALSE(store.balanceUnreadable());
}

}  // namespace
}  // namespace quop
