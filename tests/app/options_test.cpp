// The command line: accepted forms and the errors that print the usage.
#include <gtest/gtest.h>

#include "app/options.h"

namespace quop {
namespace {

// Passes lists of command-line words straight to parseOptions, with no program name in front, and
// checks its two outcomes. A good list yields an options value whose fields hold what was given; a
// bad one yields an empty result and leaves the reason in err.
TEST(OptionsTest, AcceptedForms) {
  std::string err;
  auto o = parseOptions({"--headless", "--steps", "120", "--screenshot", "out.png", "--seed", "9",
                         "--device", "language=zh-Hans", "--windowed", "--log-level", "error"},
                        err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->steps, 120u);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->fullscreen, false);
  ASSERT_EQ(o->deviceOverrides.size(), 1u);
  EXPECT_EQ(o->logLevel, "error");
  auto none = parseOptions({}, err);
  ASSERT_TRUE(none);
  // An empty fullscreen means that no display mode was asked for, which differs from the false
  // that --windowed gives.
  EXPECT_FALSE(none->fullscreen.has_value());
  EXPECT_FALSE(none->editor);
  auto editor = parseOptions({"--editor", "--windowed", "--headless", "--steps", "5"}, err);
  ASSERT_TRUE(editor) << err;
  EXPECT_TRUE(editor->editor);
}

TEST(OptionsTest, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--steps"},
      {"--steps", "ten"},
      {"--steps", "-3"},
      {"--steps", "12x"},
      {"--seed", ""},
      {"--device", "novalue"},
      {"--device", "=x"},
      {"--log-level", "loud"},
      {"--what"},
      {"--screenshot"},
      // The editor opens a level of its own and plays it from its menu only.
      {"--editor", "--level", "1-1"},
      {"--editor", "--taps", "5"},
      {"--until", "clear", "--editor"},
  };
  for (const auto& args : bad) {
    // A new err for each list, so that a message left by an earlier one cannot satisfy the check
    // below.
    std::string err;
    EXPECT_FALSE(parseOptions(args, err)) << args[0];
    EXPECT_FALSE(err.empty()) << args[0];
  }
}

}  // namespace
}  // namespace quop
