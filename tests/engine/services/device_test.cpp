// Device queries answered from overrides: screen sides that no screen has are refused.
#include "engine/services/device.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

class DeviceTest : public EngineTest {};

// A double past what an int holds made the conversion undefined (1e308 came out as
// INT_MIN on this machine, and the sanitizers stopped the game).
TEST_F(DeviceTest, ScreenSidesOutOfRangeFallBackWithALogLine) {
  struct Case {
    const char* text;
    int width;
    bool logged;
  };
  const Case cases[] = {{"1280", 1280, false},   {"1280.75", 1280, false}, {"0", 0, false},
                        {"32768", 32768, false}, {"1e308", 1024, true},    {"-1e308", 1024, true},
                        {"nan", 1024, true},     {"inf", 1024, true},      {"40000", 1024, true},
                        {"wide", 1024, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    device().set("screenWidth", c.text);
    device().set("screenHeight", c.text);
    EXPECT_EQ(device().screenWidth(), c.width);
    EXPECT_EQ(device().screenHeight(), c.width == 1024 ? 768 : c.width);
    EXPECT_EQ(log.contains("screenWidth=" + std::string(c.text) + " is out of range"), c.logged);
  }
}

}  // namespace
}  // namespace quop
