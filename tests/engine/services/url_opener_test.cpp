// Opening addresses: only http and https, the address handed to xdg-open as one argument
// and never through a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/log.h"
#include "engine/services/url_opener.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Breaks out of any quoting a shell would see, and would run commands if a shell saw it.
const std::string kHostile =
    "https://example.com/a?q=$(touch${IFS}/tmp/quop-pwned)&x=`id`;rm${IFS}-rf${IFS}~|'\"\\";

// Replaces the launcher with one that records each argument list and reports success, so these
// tests see what would be started without starting a program.
class UrlOpenerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    urlOpener().setLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  std::vector<std::vector<std::string>> launched;
};

// The refused cases cover other schemes, a missing scheme, an empty host, a single slash, leading
// characters, spaces and control characters. The one with a zero byte is built with its length, 20
// characters plus the zero and the x, since a plain literal would end at the zero and pass as a
// good address.
TEST_F(UrlOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://example.com/brisklet-ost", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/Path?x=1#top", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"http:/example.com", false},
      {"-https://example.com", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nInjected: line", false},
      {std::string("https://example.com/\0x", 22), false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The count below is for one address, so the launches of the previous one have to go.
    launched.clear();
    EXPECT_EQ(urlOpener().canOpen(c.url), c.opens) << c.url;
    EXPECT_EQ(urlOpener().open(c.url), c.opens) << c.url;
    EXPECT_EQ(urlOpener().openInWebView(c.url), c.opens) << c.url;
    // canOpen starts nothing, while open and openInWebView start one program each: two launches
    // for a good address, none for a refused one.
    EXPECT_EQ(launched.size(), c.opens ? 2u : 0u) << c.url;
  }
}

TEST_F(UrlOpenerTest, AHostileAddressIsOneArgumentOfXdgOpen) {
  ASSERT_TRUE(urlOpener().open(kHostile));
  ASSERT_EQ(launched.size(), 1u);
  // Comparing the whole list also rules out extra arguments and any quoting or escaping added to
  // the address.
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", kHostile}));
}

TEST_F(UrlOpenerTest, ARefusedAddressIsLoggedWithoutItsControlCharacters) {
  LogCapture log;
  EXPECT_FALSE(urlOpener().open("file:///x\nFAKE LOG LINE"));
  // Exactly one entry, and without a newline, so the text after the break in the address cannot
  // pass for a log line of its own.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
  EXPECT_TRUE(log.contains("only http and https"));
}

// The real launcher, with a stand-in xdg-open that writes each argument it got on a line.
class UrlLauncherTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bin = documents() / "bin";
    std::filesystem::create_directories(bin);
    out = documents() / "args.txt";
    // The script writes to a .part file and renames it when done, so args.txt never exists half
    // written and its presence means that the arguments are complete.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out.string()
        << ".part && mv " << out.string() << ".part " << out.string() << "\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms(0755));
    const char* p = std::getenv("PATH");
    oldPath = p ? p : "";
    // The folder goes in front so that this xdg-open is found before an installed one; the old
    // path stays because the script needs mv.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    EngineTest::TearDown();
  }
  // The script runs as its own process and may finish after open returns, so this polls for up to
  // 500 times 10 ms, about 5 seconds. If the file never comes, the result is empty and the
  // comparison fails instead of hanging.
  std::string waitForArgs() {
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path bin, out;
  std::string oldPath;
};

TEST_F(UrlLauncherTest, XdgOpenGetsTheHostileAddressIntactAndNothingElseRuns) {
  // Clears a leftover from an earlier run, so that finding the file afterwards would mean this run
  // created it.
  std::filesystem::remove("/tmp/quop-pwned");
  ASSERT_TRUE(urlOpener().canOpen(kHostile));
  ASSERT_TRUE(urlOpener().open(kHostile));
  // The script prints one line per argument, so the address followed by a single newline shows
  // that it arrived whole and alone.
  EXPECT_EQ(waitForArgs(), kHostile + "\n");
  EXPECT_FALSE(std::filesystem::exists("/tmp/quop-pwned"));
}

TEST_F(UrlLauncherTest, WithoutXdgOpenNothingCanBeOpened) {
  // PATH now names only a folder without xdg-open; TearDown restores the old value.
  setenv("PATH", (documents() / "empty").string().c_str(), 1);
  EXPECT_FALSE(urlOpener().canOpen("https://example.com"));
  LogCapture log;
  // The address is a good one, so the refusal comes from the failed start, as the log line
  // confirms.
  EXPECT_FALSE(urlOpener().open("https://example.com"));
  EXPECT_TRUE(log.contains("could not start xdg-open"));
}

}  // namespace
}  // namespace quop
