// The swipe pager: the strip's drift after a fling and its snap to a page, the velocity of
// the last samples, the smooth page move, and the detector that lets taps through and takes
// swipes of more than 10 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/display.h"
#include "engine/base/time.h"
#include "tests/ui/ui_fixture.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/swipe_pager.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// The strip tests feed hand-timed samples between startDrag and startDrift, then step the engine
// until the strip rests and compare its x and page number. Page 1 rests at x = 0 and each further
// page one pitch to the left, so page 3 rests at -976. Samples set only the fling's velocity; the
// strip's own x is placed separately. The last test uses no strip: it sends timed pointer events
// through a detector lying over a button, and compares the callbacks, written as text, with the
// button's clicks.
constexpr double P = 488;  // the pitch the screens use: 488 of 1024

class SwipePagerTest : public UiTest {
 protected:
  std::shared_ptr<EpisodeLayer> strip(int pages = 3) {
    // Pitch and both bounds are fractions of the screen width: three pages give a lower bound of
    // -976/1024, the last page's rest position, and an upper bound of 0.
    auto s = std::make_shared<EpisodeLayer>(pages, P / 1024, -(pages - 1) * P / 1024, 0);
    UIManager::addWidget(s);
    return s;
  }
  // Runs until the strip rests (at most ten seconds).
  int settle(EpisodeLayer& s) {
    int n = 0;
    // The cap keeps a strip that never rests from hanging the run; the count returned lets a
    // caller check how long the motion took.
    while (s.motion() != EpisodeLayer::IDLE && n < 600) {
      steps(1);
      ++n;
    }
    return n;
  }
};

TEST_F(SwipePagerTest, DriftsAndSnapsToAPage) {
  struct Case {
    const char* name;
    double startX;
    std::vector<EpisodeLayer::Sample> samples;
    int page;
  } cases[] = {
      {"fling left past the last page", -600, {{0, -500, 0}, {0.1, -800, 0}}, 3},
      {"fling right past the first page", -100, {{0, -200, 0}, {0.1, 100, 0}}, 1},
      {"a fling that slows near page 2", 0, {{0, 100, 0}, {0.05, 0, 0}}, 2},
      {"a still release", -300, {{0, -300, 0}, {0.2, -300, 0}}, 2},
      {"half a pitch: the lower page", -P / 2, {{0, 0, 0}, {0.5, 0, 0}}, 1},
      {"fewer than two samples", -700, {{0, -700, 0}}, 2},
      {"samples that span no time", -700, {{1, -900, 0}, {1, -700, 0}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = strip();
    s->setPos(c.startX, 40);
    s->startDrag();
    for (const auto& p : c.samples) s->updateSwipeVelocity(p.t, p.x, p.y);
    s->startDrift();
    // Samples with equal times would divide by zero, and an infinite or NaN velocity would spoil
    // the position.
    EXPECT_TRUE(std::isfinite(s->driftVelocity().x));
    settle(*s);
    EXPECT_EQ(s->getCurrentEpisodeButtonIndex(), c.page);
    EXPECT_EQ(s->getPos(), (Vec2{-(c.page - 1) * P, 40}));
    UIManager::removeWidgetPurge(*s);
  }
}

TEST_F(SwipePagerTest, DecelerationBoundsAndTheSnapsTime) {
  const double W = displayConstants().SCREEN_WIDTH;
  auto s = strip();
  s->startDrag();
  s->updateSwipeVelocity(0, 0, 0);
  s->updateSwipeVelocity(0.5, -1000, 0);  // 2000 px/s to the left
  s->startDrift();
  steps(1);
  // The step moves by the old velocity first and slows it afterwards, hence the full 2000 px/s
  // here.
  EXPECT_DOUBLE_EQ(s->getPos().x, -2000 * FIXED_UPDATE_INTERVAL);
  EXPECT_DOUBLE_EQ(s->driftVelocity().x, -2000 + 5 * W * FIXED_UPDATE_INTERVAL);
  while (s->motion() == EpisodeLayer::DRIFTING) steps(1);
  // The page is set as the snap begins; the snap takes 0.15 s.
  EXPECT_EQ(s->getCurrentEpisodeButtonIndex(), 2);
  const double from = s->getPos().x;
  EXPECT_EQ(settle(*s), 9);
  // Guards the check above: the snap had a real distance to cover in its nine steps.
  EXPECT_NE(from, -P);
  EXPECT_EQ(s->getPos().x, -P);

  // A bound crossed stops the drift at once.
  s->startDrag();
  s->updateSwipeVelocity(0, 0, 0);
  s->updateSwipeVelocity(0.01, -100, 0);  // 10000 px/s
  s->startDrift();
  while (s->motion() == EpisodeLayer::DRIFTING) steps(1);
  EXPECT_LT(s->getPos().x, -2 * P);
  // The bound is noticed only once crossed, so the overshoot stays below one step's travel; the
  // extra 1 is slack.
  EXPECT_GT(s->getPos().x, -2 * P - 10000 * FIXED_UPDATE_INTERVAL - 1);
  settle(*s);
  EXPECT_EQ(s->getCurrentEpisodeButtonIndex(), 3);
}

TEST_F(SwipePagerTest, OnlyTheLastSixSamplesCount) {
  auto s = strip();
  s->startDrag();
  for (int i = 0; i < 4; ++i) s->updateSwipeVelocity(i * 0.1, i * 1.0, 0);  // slow
  for (int i = 0; i < 6; ++i) s->updateSwipeVelocity(0.4 + i * 0.01, 4 + i * 10.0, i * 2.0);
  EXPECT_EQ(s->historyVelocity().size(), 6u);
  // The six kept samples give (54 - 4) / 0.05 = 1000; all ten would give 54 / 0.45 = 120.
  EXPECT_NEAR(s->getSwipeVelocity().x, 1000, 1e-9);
  EXPECT_NEAR(s->getSwipeVelocity().y, 200, 1e-9);
}

TEST_F(SwipePagerTest, CompensateMovesWithoutChangingThePage) {
  auto s = strip();
  s->compensate(-P);
  steps(2);
  EXPECT_TRUE(s->isInMoving());
  EXPECT_LT(s->getPos().x, 0);
  // Cutting the move short must land the strip on its target, not leave it midway.
  director().actions().suppressAll();
  EXPECT_FALSE(s->isInMoving());
  EXPECT_EQ(s->getPos().x, -P);
  EXPECT_EQ(s->getCurrentEpisodeButtonIndex(), 1);
  // The argument is a target x, not an offset: 0 brings the strip back from -488.
  s->compensate(0);
  steps(120);
  EXPECT_FALSE(s->isInMoving());
  EXPECT_EQ(s->getPos().x, 0);
}

TEST_F(SwipePagerTest, TapsPassTheDetectorAndSwipesDoNot) {
  auto page = std::make_shared<Button>(std::nullopt, BLANK_BUTTON_PICTURE);
  int clicks = 0;
  page->clickHandler = [&] { ++clicks; };
  page->setPos(50, 50);
  UIManager::addWidget(page);
  std::vector<std::string> log;
  auto note = [&log](const char* what) {
    return [&log, what](double t, double x, double, double dx, double) {
      log.push_back(std::string(what) + " t=" + std::to_string(static_cast<int>(t * 10)) +
                    " x=" + std::to_string(static_cast<int>(x)) +
                    " dx=" + std::to_string(static_cast<int>(dx)));
    };
  };
  auto detector = std::make_shared<EpisodeSwipeWidget>(note("start"), note("move"), note("end"));
  // Above the button, so the detector sees each event first.
  detector->setZ(5);
  UIManager::addWidget(detector);
  auto at = [](EventType type, double x, double t) {
    Event e = pointer(type, x, 100);
    // The timestamp is set here because the callbacks report it.
    e.timestamp = t;
    director().dispatchEvent(e);
  };
  struct Case {
    double travel;
    int clicks;
    size_t claimedMoves;
  } cases[] = {{10, 1, 0}, {11, 0, 1}};
  for (const auto& c : cases) {
    clicks = 0;
    // Cleared each round, so the check after the loop sees only the 11-pixel swipe.
    log.clear();
    routed.clear();
    at(EventType::MouseButtonDown, 100, 1.0);
    at(EventType::MouseAxes, 100 + c.travel, 1.1);
    at(EventType::MouseButtonUp, 100 + c.travel, 1.2);
    EXPECT_EQ(clicks, c.clicks) << c.travel;
    EXPECT_EQ(log.size(), c.claimedMoves ? 2u : 0u) << c.travel;
  }
  EXPECT_EQ(log, (std::vector<std::string>{"start t=11 x=111 dx=11", "end t=12 x=111 dx=11"}));
  log.clear();
  at(EventType::MouseAxes, 400, 2.0);  // no button held: never a swipe
  at(EventType::MouseAxes, 600, 2.1);
  EXPECT_TRUE(log.empty());
  // Not cleared since the swipe began, so this also shows that none of the swipe's events reached
  // the router.
  EXPECT_EQ(routed.size(), 2u);
  // Touch: the same rules.
  at(EventType::TouchBegin, 300, 3.0);
  at(EventType::TouchMove, 300 - 40, 3.1);
  at(EventType::TouchMove, 300 - 80, 3.2);
  at(EventType::TouchEnd, 300 - 80, 3.3);
  // The move that crosses the threshold reports only a start, and dx counts from the touch point:
  // 220 - 300 = -80.
  EXPECT_EQ(log, (std::vector<std::string>{"start t=31 x=260 dx=-40", "move t=32 x=220 dx=-80",
                                           "end t=33 x=220 dx=-80"}));
}

}  // namespace
}  // namespace quop::testing
