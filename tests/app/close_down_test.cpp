// The game's close-down: everything that holds bitmaps, sounds or physics is released while
// the display is still there (a display closed first turns every texture still alive back
// into a memory bitmap).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "engine/base/reset_hooks.h"
#include "engine/gfx/resources.h"
#include "engine/scene/platform.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

class CloseDownTest : public EngineTest {};

TEST_F(CloseDownTest, TheEngineIsReleasedBeforeTheDisplayGoes) {
  bool released = false, displayThere = false;
  addResetHook("test.closeDown", [&] {
    released = true;
    displayThere = platform().target() != nullptr;
  });
  const std::string docs = (documents() / "game").string();
  std::filesystem::create_directories(docs);
  EXPECT_EQ(runQuop({"--headless", "--steps", "3", "--log-level", "error", "--device",
                     "documents=" + docs}),
            0);
  addResetHook("test.closeDown", nullptr);
  EXPECT_TRUE(released);
  EXPECT_TRUE(displayThere);
  EXPECT_EQ(resources().cachedBitmapCount(), 0u);
  EXPECT_EQ(platform().target(), nullptr) << "and the display went afterwards";
}

}  // namespace
}  // namespace quop
