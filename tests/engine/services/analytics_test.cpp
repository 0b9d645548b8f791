// Analytics events as lines of the documents folder's log, stamped by the calendar clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/base/clock.h"
#include "engine/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/services_file.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// Runs each test in UTC, then checks how seconds become text, how injected clocks are followed and
// how analytics events turn into log lines. SetUp remembers the TZ variable and TearDown puts it
// back, so the change does not reach later tests in the same process. Each change is followed by
// tzset, which makes the C library take up the new zone.
class ClockTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* tz = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer from getenv. An unset TZ is kept as
    // nullopt, apart from an empty one, so that TearDown can unset it again.
    oldTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (oldTz)
      setenv("TZ", oldTz->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    EngineTest::TearDown();
  }
  std::optional<std::string> oldTz;
};

TEST_F(ClockTest, TheDateTimeTextIsSafeInAFileName) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01_00-00-00"},
      {1719234309, "2024-06-24_13-05-09"},
      {951782400, "2000-02-29_00-00-00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDateTime(c.seconds), c.text);
  for (char ch : dateTimeText())
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') << ch;
}

TEST_F(ClockTest, InjectedClocksAnswerUntilTheReset) {
  int64_t now = 1719234309;
  // Captures now by reference, so adding 3600 below moves the clock by an hour without injecting
  // it again.
  setCalendarClock([&] { return now; });
  EXPECT_EQ(calendarSeconds(), 1719234309);
  EXPECT_EQ(dateTimeText(), "2024-06-24_13-05-09");
  now += 3600;
  EXPECT_EQ(dateTimeText(), "2024-06-24_14-05-09") << "the text follows the injected clock";
  setDateTimeText([] { return std::string("session-7"); });
  EXPECT_EQ(dateTimeText(), "session-7");
  resetEngine();
  // The two clock reads may fall on either side of a second's tick, hence the tolerance of 2.
  EXPECT_LE(std::abs(calendarSeconds() - static_cast<int64_t>(std::time(nullptr))), 2);
  EXPECT_NE(dateTimeText(), "session-7");
}

TEST_F(ClockTest, EventsAreAppendedAsOneStampedLineEach) {
  documents();
  setCalendarClock([] { return int64_t{1719234309}; });
  analytics().logEvent("EnterShop", {"from mainmenu", ""});
  analytics().logEvent("Map_Used", {"2", "14"});
  analytics().logEvent("Start Game");
  // Tab separates fields and newline ends an event, so both become spaces within a name or
  // parameter; otherwise this one event would read as two lines.
  analytics().logEvent("Buy_Level\nforged", {"a\tb"});
  EXPECT_EQ(readServiceFile(analytics().file()),
            "2024-06-24_13-05-09\tEnterShop\tfrom mainmenu\t\n"
            "2024-06-24_13-05-09\tMap_Used\t2\t14\n"
            "2024-06-24_13-05-09\tStart Game\n"
            "2024-06-24_13-05-09\tBuy_Level forged\ta b\n");
}

}  // namespace
}  // namespace quop
