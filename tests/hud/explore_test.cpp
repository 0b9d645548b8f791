// Explore mode: the camera clamp, the entry and the exit with their lever, the pans by mouse,
// finger and keys, and explore mode's keys, in level 2-1 entered as the game enters it.
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "core/display.h"
#include "core/user_component_types.h"
#include "engine/base/time.h"
#include "engine/scene/transform.h"
#include "engine/services/analytics.h"
#include "hud/bomb_button.h"
#include "hud/explore_mode.h"
#include "level/follow_camera.h"
#include "persist/economy.h"
#include "tests/hud/pause_fixture.h"

namespace quop {
namespace {

using testing::PauseTest;

// Seconds per fixed update: step counts times F give durations, and a speed times F gives the
// distance of one step.
constexpr double F = FIXED_UPDATE_INTERVAL;
// The rotation of whichever half of the lever is out of use, -120 degrees in radians; the half in
// use stands at 0.
constexpr double kFolded = -2 * std::numbers::pi / 3;

TEST(ExploreClampTest, TheViewStaysWithinTheBoundsTopOverBottomAndRightOverLeft) {
  const ExploreBounds level{0, 0, 3000, 2000}, narrow{0, 0, 800, 600};
  struct Case {
    const char* name;
    Vec2 p;
    std::optional<ExploreBounds> bounds;
    Vec2 expected;
  };
  // The view is 1024 by 768, so in the level bounds the position may reach 3000 - 1024 = 1976
  // across and 2000 - 768 = 1232 down. The narrow bounds make the limits cross: the right one is
  // 800 - 1024 = -224, left of the left edge 0, and it wins. Downwards the top wins, but only for
  // a position above it: -50 gives 0, while 100 gives 600 - 768 = -168.
  const Case cases[] = {
      {"inside", {100, 100}, level, {100, 100}},
      {"past the left edge", {-50, 100}, level, {0, 100}},
      {"past the top edge", {100, -50}, level, {100, 0}},
      {"past the right edge", {2500, 100}, level, {3000 - 1024, 100}},
      {"past the bottom edge", {100, 1500}, level, {100, 2000 - 768}},
      {"a corner, fractions kept", {-0.5, 1999.25}, level, {0, 2000 - 768}},
      {"narrower than the view: the right edge", {100, 100}, narrow, {800 - 1024, 600 - 768}},
      {"narrower than the view, above its top", {100, -50}, narrow, {800 - 1024, 0}},
      {"no bounds: only the bottom", {-5000, -5000}, std::nullopt, {-5000, -5000}},
      {"no bounds, below the lowest view", {-5000, 500}, std::nullopt, {-5000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 got = clampExploreCamera(c.p, c.bounds, 1024, 768, 768);
    EXPECT_DOUBLE_EQ(got.x, c.expected.x);
    EXPECT_DOUBLE_EQ(got.y, c.expected.y);
  }
}

class ExploreTest : public PauseTest {
 protected:
  // A null widget and a widget without a node count as not shown. The node's state in the tree is
  // asked, so a hidden parent hides the widget too.
  static bool shown(const UIWidget* w) { return w && w->node() && w->node()->enabledInTree(); }
  static Node& camera() { return *director().cameraNode(); }
  static double rotation(const UIWidget& w) { return w.transform()->rotation(); }
  // Reads the analytics file afresh on each call and counts the matching records, so a second
  // entry would show up as 2. A file that cannot be opened reads as empty text and gives 0.
  static int mapUsedCount() {
    std::ifstream in(analytics().file());
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    int n = 0;
    for (size_t at = text.find("Map_Used\t2\t1"); at != std::string::npos;
         at = text.find("Map_Used\t2\t1", at + 1))
      ++n;
    return n;
  }
  // Wide bounds, so that the pans are not cut short (read when explore mode is entered).
  static void wideBounds() {
    // The bounds must be far enough away for the longest pan: at the top speed of 1500 per second,
    // 1e6 units last about 11 minutes.
    auto b = Table::make();
    camera_bounds_fields::LEFT.set(*b, -1e6);
    camera_bounds_fields::TOP.set(*b, -1e6);
    camera_bounds_fields::RIGHT.set(*b, 1e6);
    camera_bounds_fields::BOTTOM.set(*b, 1e6);
    setCameraBounds(b, camera());
  }
  // Steps until the lever has swung and explore mode takes its keys (-1: never).
  int stepsUntilLeverRests(int limit = 60) {
    // The first step is taken without asking for the lock, since the swing need not have begun
    // when the button was pressed. The loop therefore starts at 2, which is also the smallest
    // count returned.
    step();
    for (int i = 2; i <= limit; ++i) {
      step();
      if (!explorerControlLock()) return i;
    }
    return -1;
  }
  // Comes back with the lever at rest, so that keys sent next are taken. If the press did not
  // enter, the && ends it without a step.
  bool enterByButton() {
    hudUI()->explorerButton->press();
    return isExploring() && stepsUntilLeverRests() > 0;
  }
  // Sends the event straight to the director, with no step in between. Button 1 is set on moves as
  // well, so only the event type tells a press from a move.
  static void pointer(EventType type, double x, double y, int touch = 0) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = 1;
    e.touchId = touch;
    director().dispatchEvent(e);
  }
  // The camera's motion over one step.
  Vec2 stepMotion() {
    const Vec2 before = camera().position();
    step();
    return camera().position() - before;
  }
};

TEST_F(ExploreTest, EnteringPausesAndSwingsTheLeverAndLeavingGivesThePlayBack) {
  startGame();
  ASSERT_TRUE(play(2, 1));
  HudUI& hud = *hudUI();
  ASSERT_TRUE(hud.explorerButton);
  ASSERT_TRUE(isFirstTimeEnterExploreMode());
  stepN(30);
  // The reference for two later checks: the pan must take the view more than 200 to the right of
  // it, and leaving must bring the view back to within 40.
  const Vec2 followed = camera().position();
  hud.explorerButton->press();

  // No step has run since the press, so everything up to the next step() must have happened inside
  // the press itself.
  EXPECT_TRUE(GameArbiter::isGamePaused());
  for (const UIWidget* w :
       std::initializer_list<const UIWidget*>{hud.pauseButton.get(), hud.ouyaButtonTipR2.get(),
                                              hud.bombButton.get(), hud.ouyaButtonTipL1R1.get()})
    EXPECT_FALSE(shown(w));
  EXPECT_EQ(keyHandlerDepth(), depthInPlay + 1);
  ASSERT_TRUE(explorerNode());
  EXPECT_EQ(explorerNode()->parent(), &director().worldOverlay()) << "outside the level scene";
  EXPECT_TRUE(director().isPauseExempt(GAMEPLAY_EXPLORER_TYPE));
  EXPECT_TRUE(director().isPauseExempt(GAMEPLAY_SCROLLER_TYPE));
  EXPECT_EQ(mapUsedCount(), 1);
  EXPECT_FALSE(isFirstTimeEnterExploreMode()) << "the first use is kept for the next save";

  step();
  EXPECT_TRUE(explorerControlLock());
  EXPECT_FALSE(hud.explorerButton->isEnabled());
  EXPECT_FALSE(hud.endExploreButton->isEnabled());
  // The step above is not part of this count. The swing has to last 0.3 seconds, with up to four
  // updates of slack for its start and end; the 1e-9 absorbs rounding in the product.
  const int swing = stepsUntilLeverRests();
  EXPECT_GE(swing * F, 0.3 - 1e-9);
  EXPECT_LE(swing * F, 0.3 + 4 * F);
  EXPECT_NEAR(rotation(*hud.explorerButton), kFolded, 1e-9);
  EXPECT_NEAR(rotation(*hud.endExploreButton), 0, 1e-9);
  EXPECT_TRUE(shown(hud.exploreMask.get()));
  EXPECT_TRUE(shown(hud.exploreTip.get()));
  EXPECT_TRUE(hud.endExploreButton->isEnabled());
  // The scene is still being stepped here, so an unchanged hero position shows that the pause
  // holds while explore mode, exempt from it, goes on.
  const Vec2 hero = GameArbiter::getPlayer()->position();
  stepN(30);
  EXPECT_EQ(GameArbiter::getPlayer()->position().x, hero.x) << "the level stands still";
  postSwitchOut();
  stepN(3);
  EXPECT_FALSE(pauseUI()) << "a focus loss opens no pause menu over explore mode";

  // The level's own bounds apply in this test, so the distance is checked only against a loose
  // minimum, not against the exact speed profile.
  key(EventType::KeyDown, KEY_RIGHT);
  stepN(40);
  key(EventType::KeyUp, KEY_RIGHT);
  EXPECT_GT(camera().position().x - followed.x, 200);

  // Leaving comes in three stages: the pause and its exemptions end with the key's release, the
  // explorer node and the panned view go with the next step, and the controls return once the
  // lever has swung back.
  tapKey(KEY_BACKSPACE);
  EXPECT_FALSE(isExploring());
  EXPECT_FALSE(GameArbiter::isGamePaused()) << "the level runs again at once";
  EXPECT_FALSE(director().isPauseExempt(GAMEPLAY_EXPLORER_TYPE));
  EXPECT_FALSE(director().isPauseExempt(GAMEPLAY_SCROLLER_TYPE));
  EXPECT_FALSE(shown(hud.exploreTip.get()));
  step();
  EXPECT_FALSE(explorerNode());
  EXPECT_LT(std::abs(camera().position().x - followed.x), 40)
      << "the follow camera's own record puts the view back";
  EXPECT_FALSE(shown(hud.pauseButton.get())) << "the controls wait for the lever";
  EXPECT_FALSE(shown(hud.exploreMask.get()));
  EXPECT_GT(stepsUntilLeverRests(), 0);
  EXPECT_NEAR(rotation(*hud.explorerButton), 0, 1e-9);
  EXPECT_NEAR(rotation(*hud.endExploreButton), kFolded, 1e-9);
  for (const UIWidget* w :
       std::initializer_list<const UIWidget*>{hud.pauseButton.get(), hud.ouyaButtonTipR2.get(),
                                              hud.bombButton.get(), hud.ouyaButtonTipL1R1.get()})
    EXPECT_TRUE(shown(w));
  EXPECT_EQ(keyHandlerDepth(), depthInPlay);
  EXPECT_TRUE(hud.pauseButton->isEnabled());
}

TEST_F(ExploreTest, HeldArrowKeysAccelerateEachAxisWithinItsLimit) {
  startGame();
  ASSERT_TRUE(play(2, 1));
  wideBounds();
  ASSERT_TRUE(enterByButton());
  // The profile of a held key: 300 per second at rest, the growth itself growing by 500 per
  // second, at most 1500.
  auto expected = [](int updates) {
    // The growth is raised before it is used, so the first update already gives 300 + (500 + 500 *
    // F) * F. Ignoring the step size, the speed after t seconds is 300 + 500t + 250t², which
    // reaches 1500 after about 1.4 seconds; the loop below must outlast that for the check of the
    // limit to hold.
    double accel = 500, vel = 300;
    for (int i = 0; i < updates; ++i) {
      accel += F * 500;
      vel = std::min(vel + accel * F, 1500.0);
    }
    return vel * F;
  };
  key(EventType::KeyDown, KEY_RIGHT);
  for (int i = 1; i <= 150; ++i) {
    const Vec2 d = stepMotion();
    // An ASSERT, because one wrong update would make the following ones fail as well.
    ASSERT_NEAR(d.x, expected(i), 1e-9) << "update " << i;
    ASSERT_EQ(d.y, 0);
  }
  EXPECT_NEAR(stepMotion().x, 1500 * F, 1e-9) << "the limit";
  key(EventType::KeyUp, KEY_RIGHT);
  EXPECT_EQ(stepMotion().x, 0) << "released: it stops at once";
  key(EventType::KeyDown, KEY_RIGHT);
  EXPECT_NEAR(stepMotion().x, expected(1), 1e-9) << "the next press starts again at 300";

  // Left pressed while right is held turns the axis; releasing left stops it.
  stepN(20);
  key(EventType::KeyDown, KEY_LEFT);
  EXPECT_LT(stepMotion().x, 0);
  key(EventType::KeyUp, KEY_LEFT);
  const Vec2 still = stepMotion();
  EXPECT_EQ(still.x, 0) << "right is still held, yet the axis rests";
  // Up, pressed now, goes at the speed the held keys have reached.
  key(EventType::KeyDown, KEY_UP);
  // Right has been down for 23 updates by now, so the speed of the tenth is a safe floor. A start
  // from rest would give only expected(1) and fail.
  EXPECT_LT(stepMotion().y, -expected(10));
  key(EventType::KeyUp, KEY_UP);
  key(EventType::KeyUp, KEY_RIGHT);
  EXPECT_EQ(stepMotion(), (Vec2{0, 0}));
}

TEST_F(ExploreTest, AMouseDragPansFromItsFirstMoveAFingerFromItsSecond) {
  startGame();
  ASSERT_TRUE(play(2, 1));
  wideBounds();
  ASSERT_TRUE(enterByButton());
  const Vec2 at = director().hudToScreen({200, 600});
  // Measures the pan without a step, because the camera moves while the event is being dispatched.
  // The offsets count from the fixed place, not from the previous move.
  auto moved = [&](EventType type, double dx, double dy, int touch = 0) {
    const Vec2 before = camera().position();
    pointer(type, at.x + dx, at.y + dy, touch);
    return camera().position() - before;
  };
  // Touch: the first move of a gesture only sets where it starts (the last place is (0, 0)
  // at first and after every lift).
  moved(EventType::TouchBegin, 0, 0, 3);
  EXPECT_EQ(moved(EventType::TouchMove, 10, 10, 3), (Vec2{0, 0}));
  // The finger goes from (10, 10) to (-10, 0), that is by (-20, -10), and the camera goes the
  // opposite way by (20, 10) times F * 70. The mouse below uses 50 in place of 70.
  Vec2 d = moved(EventType::TouchMove, -10, 0, 3);
  EXPECT_NEAR(d.x, 20 * F * 70, 1e-9);
  EXPECT_NEAR(d.y, 10 * F * 70, 1e-9);
  moved(EventType::TouchEnd, -10, 0, 3);
  moved(EventType::TouchBegin, 0, 0, 4);
  // Had the place of the last gesture been kept, the way from (-10, 0) to (30, 30) would have
  // panned the view.
  EXPECT_EQ(moved(EventType::TouchMove, 30, 30, 4), (Vec2{0, 0})) << "a new gesture starts over";
  moved(EventType::TouchEnd, 30, 30, 4);

  // Mouse: the pointer's last place is kept without a button down.
  EXPECT_EQ(moved(EventType::MouseAxes, 0, 0), (Vec2{0, 0}));
  moved(EventType::MouseButtonDown, 0, 0);
  d = moved(EventType::MouseAxes, -20, -10);
  EXPECT_NEAR(d.x, 20 * F * 50, 1e-9);
  EXPECT_NEAR(d.y, 10 * F * 50, 1e-9);
  moved(EventType::MouseButtonUp, -20, -10);
  EXPECT_EQ(moved(EventType::MouseAxes, 40, 40), (Vec2{0, 0})) << "no button: no pan";

  // A click on the hint hides it and ends the press: the mouse does not drag on.
  HudUI& hud = *hudUI();
  ASSERT_TRUE(shown(hud.exploreTip.get()));
  // The hint's own origin, taken to the world and then to the screen, so the click lands on it
  // wherever the layout puts it.
  const Vec2 tip = director().hudToScreen(hud.exploreTip->node()->localToWorld({0, 0}));
  pointer(EventType::MouseButtonDown, tip.x, tip.y);
  pointer(EventType::MouseButtonUp, tip.x, tip.y);
  EXPECT_FALSE(shown(hud.exploreTip.get()));
  // Sets the pointer's last place first. The next move by (50, 50) would then pan if the press
  // still counted as held.
  moved(EventType::MouseAxes, 0, 0);
  EXPECT_EQ(moved(EventType::MouseAxes, 50, 50), (Vec2{0, 0}));
}

TEST_F(ExploreTest, ExploreKeysLeaveOnReleaseOnlyOnceTheLeverRests) {
  struct Case {
    const char* name;
    int key;
    bool leaves;
  };
  const Case cases[] = {{"Backspace", KEY_BACKSPACE, true}, {"pad A", OUYA_KEY_A, true},
                        {"pad L2", OUYA_KEY_L2, true},      {"keyboard A", KEY_A, true},
                        {"pad O", OUYA_KEY_O, false},       {"Enter", KEY_ENTER, false}};
  startGame();
  ASSERT_TRUE(play(2, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that leaves explore mode makes the next one enter again and so repeat the check during
    // the swing. Enter follows pad O, which does not leave, so it starts with the mode still on
    // and the lever at rest.
    if (!isExploring()) {
      // The HUD's own explore key (L2 or keyboard A, on release) enters.
      tapKey(KEY_A);
      ASSERT_TRUE(isExploring());
      step();
      tapKey(c.key);
      EXPECT_TRUE(isExploring()) << "the lever swings: back keys do nothing";
      ASSERT_GT(stepsUntilLeverRests(), 0);
    }
    key(EventType::KeyDown, c.key);
    EXPECT_TRUE(isExploring()) << "a press does nothing";
    key(EventType::KeyUp, c.key);
    EXPECT_EQ(isExploring(), !c.leaves);
    if (c.leaves) {
      // The lever has to swing back before the next row enters; the handler depth shows that
      // explore mode took its own handler off.
      ASSERT_GT(stepsUntilLeverRests(), 0);
      EXPECT_EQ(keyHandlerDepth(), depthInPlay);
    }
  }
}

TEST_F(ExploreTest, AClickOnTheFoldedAwayHalfOfTheLeverDoesNothing) {
  startGame();
  ASSERT_TRUE(play(2, 1));
  HudUI& hud = *hudUI();
  // Calls the button directly, while its half is folded away, so the button's action itself has to
  // refuse.
  hud.endExploreButton->press();
  step();
  EXPECT_FALSE(GameArbiter::isGamePaused()) << "no exit without an entry";
  EXPECT_EQ(keyHandlerDepth(), depthInPlay);
  ASSERT_TRUE(enterByButton());
  hud.explorerButton->press();
  EXPECT_EQ(keyHandlerDepth(), depthInPlay + 1) << "no second entry";
  // Still one record: the refused press must not count as another use of the map.
  EXPECT_EQ(mapUsedCount(), 1);
  hud.endExploreButton->press();
  ASSERT_GT(stepsUntilLeverRests(), 0);
  EXPECT_EQ(keyHandlerDepth(), depthInPlay);
  EXPECT_FALSE(GameArbiter::isGamePaused());
}

}  // namespace
}  // namespace quop
