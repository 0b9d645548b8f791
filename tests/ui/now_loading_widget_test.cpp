// The loading bar: one page per update into slots 1, 2, 3 ..., the bar's width after each,
// one callback in the update of the last page, the keyboard left off; an empty list hands
// over at once; pages that fail to load are skipped with their log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display.h"
#include "core/force_load.h"
#include "engine/base/log.h"
#include "engine/gfx/sprite.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animation_widget.h"
#include "ui/now_loading_widget.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

using NowLoadingTest = UiTest;

TEST_F(NowLoadingTest, OnePagePerUpdateAndOneCallbackAtTheEnd) {
  const std::vector<std::string> pages{"atlas/item_000.png", "atlas/platform_000.png",
                                       "atlas/UI_title_000.png"};
  for (size_t n : {1u, 3u, 0u}) {
    SCOPED_TRACE(n);
    initForceLoad();
    std::vector<std::string> list(pages.begin(), pages.begin() + static_cast<long>(n));
    int callbacks = 0;
    director().pauseInput();  // start-up (or the scene before) paused it
    auto w = std::make_shared<NowLoadingWidget>(list, [&] {
      ++callbacks;
      EXPECT_FALSE(director().inputPaused());
    });
    UIManager::addWidget(w);
    EXPECT_FALSE(director().keyboardEnabled());
    EXPECT_EQ(w->bar->sprite()->drawSize().x, 0);
    EXPECT_DOUBLE_EQ(w->fullSize(), 312);
    EXPECT_EQ(w->icon->getZ(), 20);
    EXPECT_EQ(w->bar->getZ(), 10);
    EXPECT_EQ(w->icon->getPos(), (Vec2{356, 322}));
    EXPECT_EQ(w->bar->getPos(), (Vec2{356, 350}));
    for (size_t k = 1; k <= std::max<size_t>(n, 1); ++k) {
      w->onUpdate(0);
      if (n == 0) break;
      EXPECT_EQ(forceLoadIndex(), static_cast<int>(k) + 1);  // slot k filled, k + 1 next
      ASSERT_NE(forceLoadedSlot(static_cast<int>(k)), nullptr);
      EXPECT_DOUBLE_EQ(w->bar->sprite()->drawSize().x, 312.0 * k / n);
      EXPECT_EQ(callbacks, k == n ? 1 : 0);
    }
    EXPECT_EQ(callbacks, 1);
    w->onUpdate(0);  // after the last: nothing
    w->onUpdate(0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(w->loadIndex(), static_cast<int>(n));
    EXPECT_FALSE(director().keyboardEnabled());  // the next scene switches it on
    EXPECT_FALSE(director().inputPaused());
    UIManager::removeWidgetPurge(*w);
    director().setKeyboardEnabled(true);
  }
}

TEST_F(NowLoadingTest, APageThatCannotLoadIsLoggedAndTheBarGoesOn) {
  LogCapture log;
  initForceLoad();
  int callbacks = 0;
  NowLoadingWidget w({"atlas/no_such_page.png", "atlas/item_000.png"}, [&] { ++callbacks; });
  w.onUpdate(0);
  EXPECT_TRUE(log.contains("no_such_page.png"));
  EXPECT_DOUBLE_EQ(w.bar->sprite()->drawSize().x, 156);
  w.onUpdate(0);
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
}  // namespace quop::testing
