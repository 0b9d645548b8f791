/*
 * Plays real levels and checks what the in-level HUD shows and does: tap button, star icons,
 * explore group, tour banners, star indicators, cursor and white fade picture. Each test starts
 * the game, enters a level through the fixture, then acts by key events, arbiter calls or HUD
 * functions and reads the widgets back through hudUI(). Entering a level puts up a fresh HUD, so
 * hudUI() has to be asked again afterwards. What the player has learnt or used outlasts a level
 * change, so the order in which a test visits its levels matters.
 */
#include <cmath>
#include <filesystem>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/keys.h"
#include "engine/scene/platform.h"
#include "hud/prompts.h"
#include "persist/economy.h"
#include "tests/hud/hud_fixture.h"
#include "ui/action_button.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/key_handler_stack.h"

namespace quop {
namespace {

using testing::HudTest;

class HudScreenTest : public HudTest {
 protected:
  int quops = 0, releases = 0;
  // The callbacks only count. A test that needs several separate counts sets both counters back to
  // 0 itself.
  void countTaps() {
    GameArbiter::registerTapEvent(functions().define("test.quop", [this](CallArgs) -> Value {
      ++quops;
      return {};
    }));
    GameArbiter::registerTapReleaseEvent(
        functions().define("test.release", [this](CallArgs) -> Value {
          ++releases;
          return {};
        }));
  }
  // Needs a level that has the tap button: in 1-11, for example, actionButton is null.
  static double tapAlpha() { return hudUI()->actionButton->sprite()->alpha(); }
  static int litStars() {
    int n = 0;
    for (const auto& s : hudUI()->stars) n += s->isEnabled() ? 1 : 0;
    return n;
  }
};

TEST_F(HudScreenTest, TheTapButtonStandsInTheFirstTenLevelsAndFadesOnceItsLessonIsLearnt) {
  startGame();
  ASSERT_TRUE(enter(1, 10));
  ASSERT_TRUE(hudUI()->actionButton);
  // A lesson that was never recorded has no value and counts as not learnt.
  EXPECT_FALSE(isActionButtonTutorialCompleted().value_or(false));
  // Before the lesson is learnt, key taps push the button's picture but do not fade it.
  tapKey(KEY_SPACE);
  EXPECT_NEAR(tapAlpha(), 1.0, 1e-6);

  // Entering the first level without the button is what marks the lesson as learnt; no tap is
  // needed.
  ASSERT_TRUE(enter(1, 11));
  EXPECT_FALSE(hudUI()->actionButton);
  EXPECT_EQ(isActionButtonTutorialCompleted(), true);
  EXPECT_TRUE(std::filesystem::exists(documents() / "savedata.dat")) << "saved at once";

  // Back in 1-3: every tap release fades it by 0.2, five make it invisible.
  ASSERT_TRUE(enter(1, 3));
  ASSERT_TRUE(hudUI()->actionButton);
  for (int i = 1; i <= 5; ++i) {
    key(EventType::KeyDown, KEY_SPACE);
    EXPECT_EQ(hudUI()->actionButton->bitmapSource()->frameName(
                  hudUI()->actionButton->bitmapSource()->currentFrame()),
              "pushed")
        << "a key tap shows the button pushed";
    key(EventType::KeyUp, KEY_SPACE);
    // The fade belongs to the release, so the press above changes only the frame. The third
    // release leaves 1 - 0.6 = 0.4 and the fifth leaves 0.
    EXPECT_NEAR(tapAlpha(), std::max(0.0, 1.0 - 0.2 * i), 1e-6) << i;
  }
  // The button's own press and release tap too.
  countTaps();
  hudUI()->actionButton->pushHandler();
  hudUI()->actionButton->releaseHandler();
  EXPECT_EQ(quops, 1);
  EXPECT_EQ(releases, 1);
}

TEST_F(HudScreenTest, StarIconsFollowTheCountAndComeBackAfterTheHudWasDisabled) {
  startGame();
  ASSERT_TRUE(enter(1, 5));
  EXPECT_EQ(litStars(), 0);
  GameArbiter::collectStar();
  GameArbiter::collectStar();
  EXPECT_EQ(litStars(), 2);
  EXPECT_TRUE(hudUI()->stars[0]->isEnabled());
  EXPECT_FALSE(hudUI()->stars[2]->isEnabled());
  disableHud();
  EXPECT_EQ(litStars(), 0);
  EXPECT_FALSE(hudUI()->pauseButton->isEnabled());
  enableHud();
  // Enabling brings back the two icons of the collected stars, not all three.
  EXPECT_EQ(litStars(), 2);
  EXPECT_TRUE(hudUI()->pauseButton->isEnabled());
  for (int i = 0; i < 3; ++i) GameArbiter::collectStar();
  EXPECT_EQ(litStars(), 3) << "five stars light three icons";
  // A new level starts dark, even after a pause.
  ASSERT_TRUE(enter(1, 6));
  // Enabling restores icons from the star count, so this would light two or more if the count of
  // 1-5 had survived.
  disableHud();
  enableHud();
  EXPECT_EQ(litStars(), 0);
}

TEST_F(HudScreenTest, TheExploreGroupStandsFromLevelSevenOnAndEverywhereOnceUsed) {
  startGame();
  struct Case {
    int episode, level;
    bool used, offered;
  };
  // The row with used set has to be last: the use is remembered, and 1-6 would then offer the
  // group as well.
  for (const Case& c : {Case{1, 6, false, false}, Case{1, 7, false, true}, Case{2, 1, false, true},
                        Case{CHRISTMAS_EPISODE_INDEX, 1, false, true}, Case{1, 2, true, true}}) {
    SCOPED_TRACE(std::to_string(c.episode) + "-" + std::to_string(c.level));
    if (c.used) enteredExploreMode();
    ASSERT_TRUE(enter(c.episode, c.level));
    HudUI& hud = *hudUI();
    EXPECT_EQ(static_cast<bool>(hud.explorerButton), c.offered);
    EXPECT_EQ(static_cast<bool>(hud.exploreMask), c.offered);
    // Without the group its widgets are null, so the checks below cannot run.
    if (!c.offered) continue;
    // Mask, lever, lever, hint and key picture under everything else, in that order.
    EXPECT_EQ(hud.exploreMask->getZ(), 1);
    EXPECT_EQ(hud.ouyaButtonTipL2->getZ(), 5);
    EXPECT_FALSE(hud.exploreMask->isEnabled());
    EXPECT_FALSE(hud.exploreTip->isEnabled());
  }
}

TEST_F(HudScreenTest, OneKeyPressIsOneTapAndOneReleaseForEachTapKeyOnly) {
  startGame();
  ASSERT_TRUE(enter(1, 2));
  countTaps();
  struct Case {
    int keycode;
    int taps;
  };
  for (const Case& c : {Case{KEY_SPACE, 1}, Case{OUYA_KEY_O, 1}, Case{OUYA_KEY_U, 1},
                        Case{OUYA_KEY_Y, 1}, Case{OUYA_KEY_A, 1}, Case{KEY_ENTER, 0},
                        Case{KEY_A + 1, 0}, Case{OUYA_KEY_L1, 0}, Case{OUYA_KEY_R1, 0}}) {
    SCOPED_TRACE(c.keycode);
    // The counts are read right after the tap, without a step, so both callbacks must run during
    // the dispatch.
    quops = releases = 0;
    tapKey(c.keycode);
    EXPECT_EQ(quops, c.taps);
    EXPECT_EQ(releases, c.taps);
  }
  // A press without its release is a held tap.
  quops = releases = 0;
  key(EventType::KeyDown, KEY_SPACE);
  step();
  EXPECT_EQ(quops, 1);
  EXPECT_EQ(releases, 0);
  key(EventType::KeyUp, KEY_SPACE);
  EXPECT_EQ(releases, 1);
}

TEST_F(HudScreenTest, TheTourSlidesTheBannersInAndOutAndHidesTheControlsMeanwhile) {
  startGame();
  ASSERT_TRUE(enter(2, 7, true));
  HudUI& hud = *hudUI();
  // Banner places are given for a screen 768 high and scaled to h. At h = 768 the level banner
  // slides from -40 to 27 and the tip board from 851 to 695, so both rest outside the screen.
  const double h = displayConstants().FAKE_SCREEN_HEIGHT;
  // The start hook runs with the tour: controls hidden, banner and board slid in.
  stepN(25);
  EXPECT_TRUE(GameArbiter::cameratourState());
  EXPECT_FALSE(hud.pauseButton->node()->enabled());
  EXPECT_FALSE(hud.topWidget->node()->enabled());
  EXPECT_FALSE(hud.explorerButton->node()->enabled());
  EXPECT_DOUBLE_EQ(hud.levelPrompt->getPos().y, 27.0 / 768 * h);
  EXPECT_DOUBLE_EQ(hud.tipPrompt->getPos().y, h - 73.0 / 768 * h);
  for (const auto& i : hud.indicators) EXPECT_FALSE(i->isEnabled());
  tapKey(KEY_SPACE);  // ends the tour
  stepN(25);
  EXPECT_FALSE(GameArbiter::cameratourState());
  EXPECT_TRUE(hud.pauseButton->node()->enabled());
  EXPECT_TRUE(hud.topWidget->node()->enabled());
  EXPECT_DOUBLE_EQ(hud.levelPrompt->getPos().y, -40.0 / 768 * h);
  EXPECT_DOUBLE_EQ(hud.tipPrompt->getPos().y, h + 83.0 / 768 * h);
  for (const auto& i : hud.indicators) EXPECT_TRUE(i->isEnabled());

  // Without a HUD the hooks only say so.
  destroyHUD(hudUI());
  LogCapture log;
  doHudBeforeCameratour();
  doHudAfterCameratour();
  // One line from each of the two hooks.
  EXPECT_EQ(log.count("hudUI is NULL can not hide from hud"), 2u);
  EXPECT_FALSE(doBeforeCheatLevel());
}

TEST_F(HudScreenTest, TheSkipLevelsHookHidesThePauseButtonOnceAHudExists) {
  startGame();
  // Level 8 rather than an early one, because the explorer button checked below exists only from
  // level 7 on.
  ASSERT_TRUE(enter(1, 8));
  EXPECT_TRUE(doBeforeCheatLevel());
  EXPECT_FALSE(hudUI()->pauseButton->node()->enabled());
  EXPECT_FALSE(hudUI()->ouyaButtonTipR2->node()->enabled());
  EXPECT_TRUE(hudUI()->explorerButton->node()->enabled()) << "kept in the standard edition";
}

TEST_F(HudScreenTest, ADestroyedStarTurnsItsIndicatorOffForGood) {
  startGame();
  ASSERT_TRUE(enter(1, 3));
  auto& stars = GameArbiter::getStarNodes();
  ASSERT_GE(stars.size(), 2u);
  // Entered without a tour, the level leaves its indicators off, so they are lit by hand;
  // otherwise the last check would pass without the star's help.
  for (const auto& i : hudUI()->indicators) i->enable(true);
  Node* second = stars[1].get();
  EXPECT_EQ(hudUI()->indicators[1]->getLinkedStarNode(), second);
  GameArbiter::notifyStarDestroyed(second);
  EXPECT_TRUE(hudUI()->indicators[0]->isEnabled());
  EXPECT_FALSE(hudUI()->indicators[1]->isEnabled());
}

TEST_F(HudScreenTest, TheCursorHidesAfterThreeStillSecondsAddedUpAcrossAMove) {
  startGame();
  ASSERT_TRUE(enter(1, 2));
  const int second = static_cast<int>(std::round(1 / FIXED_UPDATE_INTERVAL));
  // Motion reaches the HUD through the input router.
  auto move = [](double x, double y) {
    Event e;
    e.type = EventType::MouseAxes;
    e.x = x;
    e.y = y;
    director().dispatchEvent(e);
  };
  // Two seconds are below the limit of three. The move does not clear them, so the 1.5 seconds
  // after it make 3.5 and hide the cursor. A rest counted anew from the move would leave it
  // visible.
  stepN(2 * second);
  EXPECT_FALSE(isMouseHide());
  move(300, 200);
  step();
  EXPECT_FALSE(isMouseHide());
  stepN(second * 3 / 2);
  EXPECT_TRUE(isMouseHide()) << "2 s + 1.5 s of rest add up past 3 s";
  EXPECT_FALSE(platform().mouseCursorVisible());
  move(320, 200);
  step();
  EXPECT_FALSE(isMouseHide());
  EXPECT_TRUE(platform().mouseCursorVisible());
  // While blocked (the pointer over the pause button) it never hides.
  setBlockHidingMouse(true);
  // Well past three seconds, so only the block can be keeping the cursor visible.
  stepN(5 * second);
  EXPECT_FALSE(isMouseHide());
  setBlockHidingMouse(false);
}

TEST_F(HudScreenTest, TheWhiteFadePictureIsHeldOnceAndReleased) {
  startGame();
  ASSERT_TRUE(enter(1, 2));
  createHUDWhiteFadeMask();
  // Holds a reference of its own, so the picture stays alive and the comparison below cannot be
  // fooled by a new one at the same address.
  BitmapPtr first = hudUI()->screenMaskBitmapEx;
  ASSERT_TRUE(first);
  createHUDWhiteFadeMask();
  EXPECT_EQ(hudUI()->screenMaskBitmapEx, first);
  destroyHUDWhiteFadeMask();
  EXPECT_FALSE(hudUI()->screenMaskBitmapEx);
}

}  // namespace
}  // namespace quop
