/*
 * Drives the play-test log through begin, tap, death, retry, fail and end calls, then reads back
 * the CSV file it wrote. The duration comes from a fake clock that is moved on between begin and
 * end, and the session text from a fixed function, so durations and file names can be compared
 * exactly. A begin must come before the other calls, because they add to the record it opened.
 * Each check finds a row by its level label.
 */
#include "persist/playtest_log.h"

#include <filesystem>
#include <sstream>

#include "core/constants.h"
#include "engine/base/clock.h"
#include "persist/editions.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

class PlayTestLogTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    documents();
    // This text serves both as the first column of each row and as part of the file name. The
    // reset comes last, once the text, the clock and the switch are in place.
    setDateTimeText([] { return std::string("2012-06-24_09-30-00"); });
    setPlayTestClock([this] { return clock; });
    persistSwitches().playTest = true;
    playTestReset();
  }
  void TearDown() override {
    setDateTimeText(nullptr);
    PersistTest::TearDown();
  }
  // An attempt of `seconds` that ends as `end` says.
  void attempt(int e, int l, double seconds, void (*end)(int, int)) {
    playTestBeginLevel(e, l);
    clock += seconds;
    end(e, l);
  }
  // The line of one level, without its session text.
  std::string line(const std::string& level) {
    // Searches for the label with its separators on both sides and returns the row from the label
    // on, so the session column is cut off. A level without a row gives an empty string.
    std::istringstream in(fileText());
    std::string l;
    while (std::getline(in, l))
      if (l.find(", " + level + ", ") != std::string::npos) return l.substr(l.find(level));
    return {};
  }
  std::string fileText() { return readAll(playTestFilePath()); }
  double clock = 100;
};

TEST_F(PlayTestLogTest, FailuresAndAClearAddUp) {
  attempt(1, 5, 10, playTestFailedLevel);
  attempt(1, 5, 20.5, playTestFailedLevel);
  // The taps and deaths fall between a failed attempt and the next begin, and they still count for
  // the level.
  for (int i = 0; i < 3; ++i) playTestRecordTap(1, 5);
  playTestRecordDeath(1, 5);
  playTestRecordDeath(1, 5);
  playTestBeginLevel(1, 5);
  clock += 30;
  playTestEndLevel(1, 5, 2);
  // The time of failed attempts counts too: 10 + 20.5 + 30 = 60.5 seconds.
  EXPECT_EQ(line("E01-L05"), "E01-L05, 60.5, true, 2, 2, 3,0");
  std::string text = fileText();
  EXPECT_TRUE(
      text.starts_with("Session start, Episode-level, Duration, Passed, Death, Star, Tap, Retry\n"
                       "2012-06-24_09-30-00, E01-L05, "));
  EXPECT_EQ(playTestFilePath().filename(), "Playtest(2012-06-24_09-30-00).csv");
}

TEST_F(PlayTestLogTest, TheFileNameIsSafeWhateverTheDateTextHolds) {
  // Each slash, space, colon, backslash, question mark and star becomes one underscore, so the
  // space and the three signs at the end give four.
  setDateTimeText([] { return std::string("24/06/2012 09:30:00 \\?*"); });
  playTestReset();
  attempt(1, 1, 2, playTestFailedLevel);
  EXPECT_EQ(playTestFilePath().filename(), "Playtest(24_06_2012_09_30_00____).csv");
  EXPECT_TRUE(std::filesystem::exists(playTestFilePath()));
  EXPECT_NE(fileText().find("24/06/2012 09:30:00 \\?*, E01-L01"), std::string::npos)
      << "the log itself keeps the text";
}

TEST_F(PlayTestLogTest, StarsKeepTheBestAndPassedStaysOnceCleared) {
  // The lambdas supply the star count, which `attempt` cannot pass, and capture nothing because
  // `end` is a plain function pointer.
  attempt(2, 3, 1, [](int e, int l) { playTestEndLevel(e, l, 3); });
  attempt(2, 3, 1, [](int e, int l) { playTestEndLevel(e, l, 1); });
  EXPECT_EQ(line("E02-L03"), "E02-L03, 2, true, 0, 3, 0,0");
  attempt(2, 3, 1, playTestFailedLevel);
  EXPECT_EQ(line("E02-L03"), "E02-L03, 3, true, 0, 3, 0,0") << "a later failure leaves it true";
  attempt(2, 4, 1, playTestFailedLevel);
  EXPECT_EQ(line("E02-L04"), "E02-L04, 1, false, 0, 0, 0,0");
}

TEST_F(PlayTestLogTest, ARetryWritesTheFileAndCountsNoTime) {
  playTestBeginLevel(CHRISTMAS_EPISODE_INDEX, 5);
  // These 50 seconds are dropped: no attempt ended, so duration and passed stay nil while the
  // retry column goes to 1.
  clock += 50;
  playTestRecordRetry(CHRISTMAS_EPISODE_INDEX, 5);
  EXPECT_EQ(line("E901-L05"), "E901-L05, nil, nil, 0, 0, 0,1");
  // A level only begun shows nil when another level's clear writes the file.
  playTestBeginLevel(1, 1);
  attempt(1, 2, 4, [](int e, int l) { playTestEndLevel(e, l, 1); });
  EXPECT_EQ(line("E01-L01"), "E01-L01, nil, nil, 0, 0, 0,0");
  // Operations on a level that was never begun do nothing.
  playTestRecordTap(3, 3);
  playTestRecordRetry(3, 3);
  playTestEndLevel(3, 3, 3);
  EXPECT_EQ(line("E03-L03"), "");
}

TEST_F(PlayTestLogTest, SwitchedOffNothingIsRecordedOrWritten) {
  persistSwitches().playTest = false;
  playTestReset();
  attempt(1, 1, 5, playTestFailedLevel);
  playTestRecordRetry(1, 1);
  attempt(1, 1, 5, [](int e, int l) { playTestEndLevel(e, l, 3); });
  for (const auto& entry : std::filesystem::directory_iterator(documents()))
    EXPECT_EQ(entry.path().extension(), "") << entry.path();
  persistSwitches().playTest = true;
  // The begins made while the switch was off left no record, so this end has nothing to close and
  // creates no file.
  playTestEndLevel(1, 1, 3);
  EXPECT_FALSE(std::filesystem::exists(playTestFilePath())) << "nothing was begun";
}

}  // namespace
}  // namespace quop
