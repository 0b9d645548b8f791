/*
 * Tests the pause menu itself: how it opens, what it shows, which keys it takes, how the lock
 * freezes it and what it leaves behind. Time is driven in steps of a sixtieth of a second, and
 * positions, the lock and the recorded music calls are sampled between them. The lock is on from
 * the press until the menu has slid in, and the menu's keys count only once it is off. The depth
 * of the key handler stack is compared before and after, to show that a menu takes its handler
 * away with it.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/keys.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "persist/editions.h"
#include "tests/hud/pause_fixture.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"

namespace quop {
namespace {

using testing::PauseTest;

// Counts on the letter key codes following the alphabet: L is eleven after A. The HUD opens the
// pause menu on it.
constexpr int KEY_L = KEY_A + 11;

class PauseMenuTest : public PauseTest {
 public:
  void SetUp() override {
    PauseTest::SetUp();
    startGame();
    AudioManager::load("data/sfx/menu_010_wood.wav", "UI_click");
  }
  // What opening shows, step by step: the pause button's height, the menu's height (none
  // before it is attached), the lock, and the music calls so far.
  struct Frame {
    double button;
    // Empty while the menu is built but has no parent, which tells the dip apart from the slide.
    std::optional<double> menu;
    bool lock;
    std::string music;
    // Compares the heights exactly, which works because both openings run through the same fixed
    // steps.
    bool operator==(const Frame&) const = default;
    friend void PrintTo(const Frame& f, std::ostream* os) {
      *os << "{button " << f.button << ", menu " << (f.menu ? std::to_string(*f.menu) : "-")
          << ", lock " << f.lock << ", music " << f.music << "}";
    }
  };
  // Takes each sample before its step, so frame 0 is the state right after open() returns. Fifty
  // steps are about 0.83 s, enough for the dip and the slide of 0.25 s each.
  std::vector<Frame> watchOpening(const std::function<void()>& open) {
    audio().clearRecords();
    open();
    std::vector<Frame> frames;
    for (int i = 0; i < 50; ++i) {
      std::optional<double> menu;
      if (pauseUI() && pauseUI()->node()->parent()) menu = pauseUI()->node()->position().y;
      frames.push_back(
          {hudUI()->pauseButton->getPos().y, menu, pauseUIControlLock(), musicCalls()});
      step();
    }
    return frames;
  }
  static std::string caption(const TextButton& b) { return b.label->textDrawer()->text(); }
  static std::string font(const TextButton& b) { return b.label->textDrawer()->fontName(); }
};

TEST_F(PauseMenuTest, TheButtonPausesDipsAndSlidesTheMenuInOverTheDimmedLevel) {
  ASSERT_TRUE(play(1, 3));
  audio().clearRecords();
  hudUI()->pauseButton->press();
  // At once: the level stops, the HUD is off, the menu is built but not shown, its keys on.
  EXPECT_TRUE(GameArbiter::isGamePaused());
  EXPECT_FALSE(hudUI()->pauseButton->isEnabled());
  EXPECT_FALSE(hudUI()->topWidget->isEnabled());
  EXPECT_EQ(sounds(), (std::vector<std::string>{"UI_click"}));
  // Held by a shared pointer, so the menu can be looked at through all the steps below.
  const PauseUIPtr ui = pauseUI();
  ASSERT_TRUE(ui);
  EXPECT_TRUE(pauseUIControlLock());
  EXPECT_FALSE(ui->node()->parent());
  // The handler is on the stack already, on top of those in play; the lock is what keeps its keys
  // from acting.
  EXPECT_EQ(keyHandlerDepth(), depthInPlay + 1);
  EXPECT_EQ(ui->node()->zOrder(), PAUSE_UI_Z);
  EXPECT_FALSE(maskShown());
  EXPECT_FALSE(ui->backgroundWaiting->isEnabled());
  EXPECT_EQ(ui->backgroundWaiting->getZ(), PAUSE_WAITING_Z);
  // The focus list and the cursor on RESTART.
  EXPECT_EQ(ui->pauseMenuList[0], ui->quitButton);
  EXPECT_EQ(ui->pauseMenuList[1], ui->shopButton);
  EXPECT_EQ(ui->pauseMenuList[2], ui->skipButton);
  EXPECT_EQ(ui->pauseMenuList[3], ui->resumeButton);
  // currIndex counts from 1, so 4 is pauseMenuList[3], RESTART.
  EXPECT_EQ(ui->currIndex, 4);
  EXPECT_TRUE(cursorShown(*ui->resumeButton));
  EXPECT_FALSE(cursorShown(*ui->quitButton));
  // Bottom to top: banner, title, RESTART's plate, RESTART, SHOP's plate, QUIT's plate, QUIT,
  // SKIP's plate, SKIP, resume, R2 picture, SHOP.
  const std::vector<std::shared_ptr<UIWidget>> order = {
      ui->levelPrompt, ui->pausePic,     ui->resumePlate,     ui->resumeButton,
      ui->socialPlate, ui->quitPlate,    ui->quitButton,      ui->skipPlate,
      ui->skipButton,  ui->resumeWidget, ui->ouyaButtonTipR2, ui->shopButton};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->getZ(), static_cast<int>(i + 1));

  // The dip: 0.15 s down by 0.013 of the screen height, 0.1 s back, then the menu.
  const double rest = hudPauseButtonPos().y;
  std::vector<double> heights;
  // The limit of 60 steps makes a menu that never comes fail the test below, not hang it.
  while (!ui->node()->parent() && heights.size() < 60) {
    step();
    heights.push_back(hudUI()->pauseButton->getPos().y);
  }
  ASSERT_LT(heights.size(), 60u);
  // 0.013 of 768 is 9.984 units, and y grows downwards, so the lowest point is the largest value.
  EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), rest + 0.013 * 768, 1e-6);
  EXPECT_NEAR(heights.back(), rest, 1e-6);
  const auto down =
      std::count_if(heights.begin(), heights.end(), [rest](double y) { return y > rest + 1e-6; });
  // At 60 steps a second 0.25 s is 15 samples; the 2 either way allow for the frames at the ends
  // that sit on the rest height.
  EXPECT_NEAR(down, 15, 2) << "0.25 s away from its place";
  // Then the menu under the HUD, below the screen, its controls off, the music ducked.
  ASSERT_EQ(ui->node()->parent(), hudUI()->node());
  // 1.5 times 768 is 1152, half a screen height below the bottom edge.
  EXPECT_NEAR(ui->node()->position().y, 1.5 * 768, 1e-9);
  EXPECT_FALSE(hudUI()->pauseButton->isEnabled());
  EXPECT_EQ(musicCalls(), "duck");
  EXPECT_FALSE(ui->resumeButton->isEnabled());
  EXPECT_FALSE(ui->resumeWidget->isEnabled());
  // SHOP is not switched off with the others during a slide, so its being enabled does not mean
  // that a click on it acts.
  EXPECT_TRUE(ui->shopButton->isEnabled());
  EXPECT_FALSE(ui->pausePic->isEnabled());
  EXPECT_FALSE(maskShown());
  EXPECT_TRUE(pauseUIControlLock());
  // 0.25 s later it stands, the screen dims, the banner comes down and the keys work.
  ASSERT_GT(stepsUntilOpen(), 0);
  EXPECT_NEAR(ui->node()->position().x, 0, 1e-9);
  EXPECT_NEAR(ui->node()->position().y, 0, 1e-9);
  EXPECT_TRUE(ui->resumeButton->isEnabled());
  EXPECT_TRUE(ui->resumeWidget->isEnabled());
  EXPECT_TRUE(ui->pausePic->isEnabled());
  EXPECT_TRUE(ui->ouyaButtonTipR2->isEnabled());
  EXPECT_EQ(ui->bgMask->sprite()->alpha(), 0.65f);
  stepN(25);
  EXPECT_NEAR(ui->levelPrompt->getPos().y, 27.0, 1e-6);
  EXPECT_TRUE(GameArbiter::isGamePaused());
}

TEST_F(PauseMenuTest, AFocusLossInPlayOpensTheMenuExactlyAsTheButtonDoes) {
  ASSERT_TRUE(play(1, 3));
  const auto byButton = watchOpening([] { hudUI()->pauseButton->press(); });
  ASSERT_TRUE(pauseUI());
  // Back into play, then the window loses focus.
  tapKey(KEY_BACKSPACE);
  ASSERT_GT(stepsUntilGone(), 0);
  EXPECT_EQ(keyHandlerDepth(), depthInPlay);
  EXPECT_FALSE(GameArbiter::isGamePaused());
  const auto byFocus = watchOpening([this] {
    postSwitchOut();
    step();
  });
  EXPECT_EQ(byFocus.size(), byButton.size());
  // Starts at 1 because the focus run has used a step before its first sample: its frame 0 stands
  // beside the button run's frame 1. Its last frame has no partner and is left out.
  for (size_t i = 1; i < byButton.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(byFocus[i - 1], byButton[i]) << "one step later: the event waits for its step";
  }
  EXPECT_FALSE(pauseUIControlLock());
  EXPECT_EQ(byButton.back().music, "duck");
  EXPECT_EQ(keyHandlerDepth(), depthInPlay + 1);
}

TEST_F(PauseMenuTest, AFocusLossOutsidePlayChangesNothing) {
  // setUp returns false when the wished state was not reached, so a row cannot pass by testing
  // some other state.
  struct Case {
    const char* when;
    std::function<bool(PauseMenuTest&)> setUp;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"before any level", [](PauseMenuTest&) { return true; }, false},
      {"in the loader",
       [](PauseMenuTest& t) {
         startLevel(1, 2, doHudBeforeCameratour, doHudAfterCameratour, false);
         t.step();
         return nowLoading() != nullptr;
       },
       false},
      {"in the camera tour", [](PauseMenuTest& t) { return t.enter(1, 3, true); }, false},
      {"with the level paused under another screen",
       [](PauseMenuTest& t) {
         if (!t.play(1, 3)) return false;
         GameArbiter::pause(true);  // the results screen and explore mode pause it
         return true;
       },
       false},
      {"with the menu open already",
       [](PauseMenuTest& t) { return t.play(1, 3) && t.openByButton(); }, false},
      {"in play with the pause button hidden (the skip level)",
       [](PauseMenuTest& t) { return t.play(1, 3) && doBeforeCheatLevel(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    director().replaceScene(Node::create("empty"));
    stepN(2);
    ASSERT_TRUE(c.setUp(*this));
    // The address alone is kept: null where no menu is open, and in the row that has one open it
    // must be the same menu afterwards, not a second.
    const PauseUI* before = pauseUI().get();
    const bool paused = GameArbiter::isGamePaused();
    const size_t depth = keyHandlerDepth();
    postSwitchOut();
    step();
    if (c.opens) {
      ASSERT_TRUE(pauseUI());
      EXPECT_GT(stepsUntilOpen(), 0);
      EXPECT_EQ(keyHandlerDepth(), depth + 1);
    } else {
      EXPECT_EQ(pauseUI().get(), before);
      EXPECT_EQ(GameArbiter::isGamePaused(), paused);
      EXPECT_EQ(keyHandlerDepth(), depth);
    }
    // A menu that the row opened or already had goes here, and the pause is lifted, so the next
    // row starts with neither left over.
    if (pauseUI()) destroyPauseUI(pauseUI());
    GameArbiter::pause(false);
  }
}

TEST_F(PauseMenuTest, TheRowTheTextsAndThePicturesByLanguageAndEdition) {
  struct Case {
    const char* language;
    bool distributor;
    std::vector<std::string> captions;  // RESTART, SHOP, QUIT, SKIP
    std::string font, title;
  };
  const std::vector<Case> cases = {
      {"en", false, {"RESTART", "SHOP", "QUIT", "SKIP"}, "showcard_30.yaml", PAUSE_TITLE_PICTURE},
      {"zh-Hans",
       false,
       {"重玩本关", "SHOP", "退出", "跳过本关"},
       CHINESE_FONT,
       PAUSE_TITLE_PICTURE_ZH},
      {"zh-Hant",
       true,
       {"重玩本关", "SHOP", "退出", "跳过本关"},
       CHINESE_FONT,
       PAUSE_TITLE_PICTURE_ZH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is set before initDisplayConstants, and both come before createPauseUI, since
    // the texts and fonts must be settled when the menu is built.
    device().set("language", c.language);
    initDisplayConstants();
    persistSwitches().distributorEdition = c.distributor;
    // No level is loaded: the indices are all the banner needs for its 2-7.
    GameArbiter::_setGameEpisodeIndex(2);
    GameArbiter::_setGameLevelIndex(7);
    const PauseUIPtr ui = createPauseUI();
    EXPECT_EQ(caption(*ui->resumeButton), c.captions[0]);
    EXPECT_EQ(caption(*ui->shopButton), c.captions[1]);
    EXPECT_EQ(caption(*ui->quitButton), c.captions[2]);
    EXPECT_EQ(caption(*ui->skipButton), c.captions[3]);
    EXPECT_EQ(font(*ui->resumeButton), c.font);
    EXPECT_EQ(font(*ui->shopButton), "showcard_30.yaml") << "SHOP keeps the English label";
    // Every label white on its orange button, the Chinese ones too.
    const Color ink = ui->quitButton->label->textDrawer()->color();
    // With channels from 0 to 1, only full white sums to 3.
    EXPECT_EQ(ink.r + ink.g + ink.b, 3.0f);
    EXPECT_EQ(ui->pausePic->descFilename(), c.title);
    // The distributor edition has no plate behind SHOP, so the pointer is null there; code that
    // uses socialPlate must allow for that.
    EXPECT_EQ(ui->socialPlate == nullptr, c.distributor);
    EXPECT_EQ(ui->levelPrompt->textLabel->getCaption(), "2-7");
    // QUIT, SHOP, SKIP and RESTART from left to right along the bottom, none overlapping,
    // each on the screen; resume on the pause button's place.
    const std::vector<std::shared_ptr<TextButton>> row = {ui->quitButton, ui->shopButton,
                                                          ui->skipButton, ui->resumeButton};
    for (size_t i = 0; i < row.size(); ++i) {
      const Vec2 at = row[i]->getPos(), size = row[i]->getRect();
      EXPECT_GT(at.y, 0.6 * 768);
      EXPECT_LE(at.y + size.y, 768);
      EXPECT_GE(at.x, 0);
      EXPECT_LE(at.x + size.x, displayConstants().FAKE_SCREEN_WIDTH);
      if (i > 0) {
        EXPECT_GE(at.x, row[i - 1]->getPos().x + row[i - 1]->getRect().x);
      }
    }
    EXPECT_EQ(ui->resumeWidget->getPos(), hudPauseButtonPos());
    EXPECT_EQ(keyHandlerDepth(), depthBeforeLevel + 1);
    destroyPauseUI(ui);
    EXPECT_EQ(keyHandlerDepth(), depthBeforeLevel);
  }
}

TEST_F(PauseMenuTest, KeysMoveTheFocusAroundClickItAndResumeButNotWhileThePanelMoves) {
  ASSERT_TRUE(play(1, 3));
  // The HUD's pause key opens it; keys during the dip and the slide change nothing.
  tapKey(KEY_L);
  const PauseUIPtr ui = pauseUI();
  ASSERT_TRUE(ui);
  // Ends as soon as the lock is off; the limit only stops a lock that stays on. With the lock off,
  // the keys used here would move the focus, close the menu or click a button.
  for (int i = 0; i < 40 && pauseUIControlLock(); ++i) {
    for (int k : std::initializer_list<int>{KEY_RIGHT, KEY_BACKSPACE, KEY_L, KEY_ENTER, OUYA_KEY_A})
      tapKey(k);
    step();
  }
  ASSERT_FALSE(pauseUIControlLock());
  EXPECT_EQ(pauseUI(), ui);
  EXPECT_EQ(ui->currIndex, 4);
  EXPECT_EQ(titleCalls, 0);
  // Focus: right wraps from RESTART to QUIT, left back; up, down and key-downs do nothing.
  struct Move {
    int key;
    EventType type;
    int focus;
  };
  // The rows follow on from each other: from RESTART at 4, right wraps to 1 and goes on to 2, left
  // returns to 1, wraps to 4 and goes down to 3, and the last right gives 4 again.
  const std::vector<Move> moves = {
      {KEY_RIGHT, EventType::KeyUp, 1},     {OUYA_KEY_RIGHT, EventType::KeyUp, 2},
      {KEY_RIGHT, EventType::KeyDown, 2},   {KEY_UP, EventType::KeyUp, 2},
      {OUYA_KEY_DOWN, EventType::KeyUp, 2}, {KEY_LEFT, EventType::KeyUp, 1},
      {OUYA_KEY_LEFT, EventType::KeyUp, 4}, {KEY_LEFT, EventType::KeyUp, 3},
      {KEY_RIGHT, EventType::KeyUp, 4},
  };
  for (const Move& m : moves) {
    key(m.type, m.key);
    EXPECT_EQ(ui->currIndex, m.focus) << "key " << m.key;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cursorShown(*ui->pauseMenuList[i]), i + 1 == m.focus);
  }
  // Each resume key closes the menu and the level runs on; the pause key opens it again.
  for (int k : std::initializer_list<int>{KEY_BACKSPACE, OUYA_KEY_A, OUYA_KEY_R2, KEY_L}) {
    SCOPED_TRACE(k);
    // Holds at each turn because the loop reopens the menu at its end; that leaves it open for the
    // last check too.
    ASSERT_TRUE(pauseUI());
    tapKey(k);
    ASSERT_GT(stepsUntilGone(), 0);
    EXPECT_FALSE(GameArbiter::isGamePaused());
    EXPECT_TRUE(hudUI()->pauseButton->isEnabled());
    EXPECT_EQ(keyHandlerDepth(), depthInPlay);
    tapKey(KEY_L);
    ASSERT_GT(stepsUntilOpen(), 0);
  }
  // Enter clicks the focused button: QUIT leaves for the title.
  tapKey(KEY_RIGHT);
  tapKey(KEY_ENTER);
  stepsUntilGone();
  EXPECT_EQ(titleCalls, 1);
}

TEST_F(PauseMenuTest, TheLockDisablesTheMenuAndSpinsTheWaitingPictureAndPostResultsOnlyUnlock) {
  // With no menu open a post's result only shows its dialog.
  const size_t depth = keyHandlerDepth();
  // Comes before play, while pauseUI() is still null: the dialog must not depend on a menu.
  onPauseUIPostMessageEnd(true);
  EXPECT_EQ(keyHandlerDepth(), depth + 1) << "the dialog takes the keys";
  stepN(20);
  tapKey(KEY_ENTER);
  stepN(2);
  EXPECT_EQ(keyHandlerDepth(), depth);

  ASSERT_TRUE(play(1, 4));
  ASSERT_TRUE(openByButton());
  const PauseUIPtr ui = pauseUI();
  lockPauseUI(true);
  for (const auto& b : {ui->shopButton, ui->resumeButton, ui->quitButton, ui->skipButton})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(ui->resumeWidget->isEnabled());
  EXPECT_FALSE(ui->pausePic->isEnabled());
  EXPECT_FALSE(ui->ouyaButtonTipR2->isEnabled());
  // Lifted far above the menu's own orders of 1 to 12, so it covers the locked controls.
  EXPECT_EQ(ui->bgMask->getZ(), 10000);
  EXPECT_TRUE(ui->backgroundWaiting->isEnabled());
  stepN(30);  // half a second: two radians
  EXPECT_NEAR(ui->backgroundWaiting->transform()->rotation(), 2.0, 1e-6);
  // Locked, its keys click nothing.
  tapKey(KEY_ENTER);
  tapKey(KEY_BACKSPACE);
  stepN(30);
  EXPECT_EQ(pauseUI(), ui);
  EXPECT_EQ(titleCalls, 0);

  struct Post {
    std::function<void(bool)> fn;
    bool succeeded;
    // Null in both texts marks the row where no dialog is expected.
    const char* english;
    const char* chinese;
    bool unlocks;
  };
  // The Facebook results leave the menu locked; the Twitter ones unlock it on success and failure
  // alike. An auth that succeeds keeps the lock and says nothing, while one that fails unlocks.
  const std::vector<Post> posts = {
      {onPauseUIPostFBMessageEnd, true, "Post facebook message\nsucceeded!", "发送信息成功", false},
      {onPauseUIPostFBMessageEnd, false, "Oh no... post failed!", "发送信息失败了", false},
      {onPauseUIPostMessageEnd, true, "Post twitter message\nsucceeded!", "发送信息成功", true},
      {onPauseUIPostMessageEnd, false, "Oh no... post failed!", "发送信息失败了", true},
      {onPauseUIPostMessageAuth, false, "Twitter auth error.", "认证失败", true},
      {onPauseUIPostMessageAuth, true, nullptr, nullptr, false},
  };
  for (const char* language : {"en", "zh-Hans"}) {
    // The menu is not rebuilt, only the constants change: the dialogs pick their language when
    // they are shown.
    device().set("language", language);
    initDisplayConstants();
    const bool zh = std::string(language) != "en";
    for (const Post& p : posts) {
      SCOPED_TRACE(std::string(language) + (p.english ? p.english : "auth ok"));
      // Locked anew for each row, as the one before may have unlocked it.
      lockPauseUI(true);
      const size_t before = keyHandlerDepth();
      p.fn(p.succeeded);
      // The waiting picture and the resume button are opposites: one on means the other off.
      EXPECT_EQ(ui->backgroundWaiting->isEnabled(), !p.unlocks);
      EXPECT_EQ(ui->resumeWidget->isEnabled(), p.unlocks);
      if (p.unlocks) {
        EXPECT_EQ(ui->bgMask->getZ(), 0);
      }
      if (!p.english) {
        EXPECT_EQ(keyHandlerDepth(), before) << "no dialog";
        continue;
      }
      ASSERT_EQ(keyHandlerDepth(), before + 1);
      const auto dialog = shownDialog();
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialogText(*dialog), zh ? p.chinese : p.english);
      EXPECT_EQ(dialog->okButton->label->getCaption(), zh ? "确定" : "OK");
      EXPECT_FALSE(dialog->cancelButton);
      stepN(20);
      tapKey(KEY_ENTER);  // its one button
      stepN(2);
      EXPECT_EQ(keyHandlerDepth(), before);
    }
  }
  // The last row, an auth that succeeded, has left the lock on.
  lockPauseUI(false);
  EXPECT_TRUE(ui->shopButton->isEnabled());
  EXPECT_FALSE(ui->backgroundWaiting->isEnabled());
}

TEST_F(PauseMenuTest, AMenuStillOpenWhenItsLevelGoesTakesItsKeyHandlerAlong) {
  // No way out of the menu does this, but whatever replaces the level scene under an open
  // menu must not leave the menu's handler on the stack.
  ASSERT_TRUE(play(1, 4));
  ASSERT_TRUE(openByButton());
  EXPECT_EQ(keyHandlerDepth(), depthInPlay + 1);
  director().replaceScene(Node::create("elsewhere"));
  // Two handlers must go here, the menu's and the HUD's below it, to reach the depth from before
  // the level.
  stepN(2);
  EXPECT_FALSE(hudUI());
  EXPECT_FALSE(pauseUI());
  EXPECT_FALSE(pauseUIControlLock());
  EXPECT_EQ(keyHandlerDepth(), depthBeforeLevel);
}

}  // namespace
}  // namespace quop
