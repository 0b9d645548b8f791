/*
 * Takes levels to their end and checks the results screen that opens: its layout, the tally of
 * stars, coins and time, skipping, the ways off it, and its dialogs. clear() enters and clears a
 * level and fills screen, levelDepth and taken, so it comes before complete(), expectComplete()
 * and the key depth checks. Stepping then runs the slide-in and the tally, and the figures shown
 * are compared with GameArbiter's and with the save record. After that, button presses or key
 * events leave the screen, and the tests check which level or title state follows.
 */
#include <algorithm>
#include <filesystem>

#include "core/constants.h"
#include "core/music_manager.h"
#include "engine/audio/audio.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "hud/level_exits.h"
#include "hud/score_internal.h"
#include "hud/score_ui.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "persist/save_record_fields.h"
#include "tests/hud/hud_fixture.h"
#include "ui/animation_widget.h"
#include "ui/common_dialog.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

using testing::HudTest;

TEST(ScoreTimeTextTest, MinutesSecondsAndUpToThreeDigitsOfTheFraction) {
  const std::pair<double, const char*> cases[] = {
      {75.123456, "01:15\"123"},
      {75.5, "01:15\"5"},
      {75.0, "01:15\"000"},
      {59.9999, "00:59\"999"},
      {0.0, "00:00\"000"},
      {9.05, "00:09\"050"},
      // An hour or more goes on counting minutes rather than wrap to the hour.
      {3725.5, "62:05\"5"},
      {6000.25, "100:00\"25"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(scoreTimeText(seconds), text) << seconds;
}

// A label without a text drawer reads as empty, so a text that was never set compares equal to "".
std::string shown(const CustomFontLabel& l) {
  return l.textDrawer() ? l.textDrawer()->text() : std::string();
}
// A label without a drawer counts as fully transparent.
float textAlpha(const CustomFontLabel& l) { return l.textDrawer() ? l.textDrawer()->color().a : 0; }
// Looks at the widget's own node alone: a faded text still counts as visible here, which is why
// expectComplete() checks the alpha as well.
bool visible(const UIWidget* w) { return w && w->node() && w->node()->enabled(); }
// The key cursor of a button shows a frame.
bool cursorOn(const TextButton& b) {
  // A negative current frame means that nothing is drawn, so a cursor can exist and still be off.
  return b.cursor && b.cursor->bitmapSource() && b.cursor->bitmapSource()->currentFrame() >= 0;
}

// Counts every effect with this tag that the audio records hold. A test that clears several levels
// therefore takes the count beforehand and compares with it.
size_t plays(const std::string& tag) {
  size_t n = 0;
  for (const auto& r : audio().records(AudioRecord::Kind::PlayEffect))
    if (r.name == tag) ++n;
  return n;
}

class ScoreScreenTest : public HudTest {
 protected:
  // A fresh engine and save record for the next case of a table.
  void fresh() {
    // Runs the fixture's own teardown and setup inside one test, so each case of a table starts
    // without the levels, sounds and coins of the case before. Language and edition switches are
    // set after this call and before startGame().
    TearDown();
    SetUp();
    std::filesystem::create_directories(documents());
    device().set("documents", documents().string());
  }
  // Enters (e, l) with `balance` coins in the save, takes `stars` stars and `coins` coins
  // and clears it: the results screen opens.
  void clear(int e, int l, int stars, int coins, int64_t balance = 40) {
    // updateCoinCount() takes a difference, not a balance: with 12 coins in the save and 40 wanted
    // it gets 28.
    updateCoinCount(balance - getCoinCount());
    ASSERT_TRUE(enter(e, l));
    // Read once the level runs, so it includes the HUD's key handler. Later checks are relative to
    // it: equal while a level or the results screen is up, one less after the level was quit, one
    // more with a dialog open.
    levelDepth = keyHandlerDepth();
    // The hero may take a coin of his own on the way in: the level's count is the truth.
    for (int i = 0; i < stars; ++i) GameArbiter::collectStar();
    for (int i = 0; i < coins; ++i) GameArbiter::collectCoin();
    // The coins and stars get two steps to take effect before the level's count is read.
    stepN(2);
    taken = GameArbiter::getCurrentLevelCoinCount();
    // At least, not exactly, because of the hero's own coins. Tests that asked for coins go on
    // with taken, not with the number they passed.
    ASSERT_GE(taken, coins);
    if (coins == 0) {
      ASSERT_EQ(taken, 0) << "a level taken without coins";
    }
    GameArbiter::levelClear();
    ASSERT_TRUE(scoreUI());
    // A shared pointer, so a test can still look at the screen after it has closed.
    screen = scoreUI();
  }
  // The condition is tested before each step, so nothing is stepped if it already holds, and once
  // more after the last one. The default limit of 1200 steps is 20 seconds of play.
  bool stepUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  // Until level (e, l) is played under its own HUD.
  bool stepsUntilPlaying(int e, int l) {
    // The indices alone do not prove that the level is up: the hero must also belong to the
    // current scene and the HUD must carry the same level and episode. On a restart all of this
    // can hold for the old level too, so that caller first waits for the old HUD to go.
    return stepUntil(
        [e, l] {
          Node* hero = GameArbiter::getPlayer();
          return GameArbiter::getGameEpisodeIndex() == e && GameArbiter::getGameLevelIndex() == l &&
                 hero && hero->root() == director().currentScene() && hudUI() &&
                 hudUI()->level == l && hudUI()->episode == e;
        },
        600);
  }
  bool complete() {
    return stepUntil([] { return scoreAnimationCompleted(); });
  }
  // Every figure of a finished tally, from the level runtime's own figures.
  void expectComplete(int stars, int coins, bool card) {
    ScoreUI& s = *screen;
    // GameArbiter's coin count leaves out the coins of this level, and the card doubles them: with
    // 40 coins before and 14 taken the screen and the save must both show 40 + 28 = 68.
    const int64_t add = coins * (card ? 2 : 1);
    EXPECT_TRUE(scoreAnimationCompleted());
    EXPECT_EQ(shown(*s.coinText), std::to_string(GameArbiter::getCoinCount() + add));
    EXPECT_EQ(getCoinCount(), GameArbiter::getCoinCount() + add) << "the save record agrees";
    // The added amount has counted down to nothing and its label is hidden.
    EXPECT_EQ(shown(*s.coinAddText), "+0");
    EXPECT_FALSE(visible(s.coinAddText.get()));
    EXPECT_EQ(shown(*s.scoreResultText), std::to_string(GameArbiter::getTotalScore()));
    EXPECT_TRUE(visible(s.yourFinalScore.get()));
    EXPECT_FLOAT_EQ(textAlpha(*s.yourFinalScore), 1);
    EXPECT_FLOAT_EQ(textAlpha(*s.scoreBonusText), 0) << "the bonus row faded away";
    // The badge depends on the score reached, so the level runtime decides what is expected here
    // rather than the test.
    EXPECT_EQ(visible(s.scoreNewHighScore.get()), GameArbiter::isNewHighScore());
    if (Transform* t = s.scoreNewHighScore->transform()) {
      EXPECT_DOUBLE_EQ(t->scale().x, 1);
    }
    // The icons fill from the left: with 2 stars, icons 0 and 1 show and icon 2 does not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(visible(s.scoreCollectable[i].get()), i < stars) << i;
    for (TextButton* b :
         {s.nextButton.get(), s.restartButton.get(), s.quitButton.get(), s.shopButton.get()})
      EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(scoreUIControlLock());
    EXPECT_EQ(s.doublCoinShinings.size(), card ? 8u : 0u);
    if (s.doubleCoinCard) {
      const Color c = s.doubleCoinCard->sprite()->color();
      EXPECT_EQ(c, (Color{1, 1, 1, 1})) << "the card ends white";
    }
  }
  // The balance in the save file, read back.
  int64_t savedBalance() {
    // Restoring overwrites the record in memory with the file, so the balance is kept first and
    // put back as a difference: with 68 in memory and 40 in the file it returns 40 and adds 28
    // again. The coin balance is the one value put back.
    const int64_t inMemory = getCoinCount();
    restoreSaveData();
    const int64_t saved = getCoinCount();
    updateCoinCount(inMemory - saved);
    return saved;
  }

  ScoreUIPtr screen;
  size_t levelDepth = 0;
  int taken = 0;  // the level's coins at the clear
};

// The checks before stepN(20) see the screen in the frame where it opens, a full view height below
// its place. Those after it see the screen arrived but the tally still to run.
TEST_F(ScoreScreenTest, TheScreenStandsBelowTheViewWithItsPartsInOrderAndOnlyShopLive) {
  for (const bool zh : {false, true}) {
    SCOPED_TRACE(zh ? "zh-Hans" : "en");
    fresh();
    if (zh) device().set("language", "zh-Hans");
    startGame();
    clear(1, 5, 2, 3);
    ScoreUI& s = *screen;
    EXPECT_EQ(s.node()->parent(), &director().hud()) << "on the HUD layer, not under the HUD";
    EXPECT_EQ(s.node()->zOrder(), 2000);
    EXPECT_DOUBLE_EQ(s.node()->position().y, displayConstants().FAKE_SCREEN_HEIGHT);
    EXPECT_TRUE(GameArbiter::isGamePaused());
    // One handler was removed and one added, so the depth alone shows no change from play.
    EXPECT_EQ(keyHandlerDepth(), levelDepth) << "the HUD's handler off, the screen's on";
    EXPECT_FALSE(hudUI()->pauseButton->isEnabled());
    EXPECT_TRUE(scoreUIControlLock());
    EXPECT_FALSE(scoreAnimationCompleted());
    EXPECT_FALSE(s.nextButton->isEnabled());
    EXPECT_FALSE(s.restartButton->isEnabled());
    EXPECT_FALSE(s.quitButton->isEnabled());
    EXPECT_TRUE(s.shopButton->isEnabled());
    EXPECT_EQ(s.nextButton->label->getCaption(), zh ? "下一关" : "NEXT");
    EXPECT_EQ(s.restartButton->label->getCaption(), zh ? "重玩本关" : "RESTART");
    EXPECT_EQ(s.shopButton->label->getCaption(), "SHOP");
    EXPECT_EQ(s.quitButton->label->getCaption(), zh ? "退出" : "QUIT");
    EXPECT_EQ(shown(*s.yourFinalScore), zh ? "你的得分" : "YOUR FINAL SCORE");
    // The badge's words are part of its picture, so the language shows in the name of its
    // description file.
    EXPECT_EQ(s.scoreNewHighScore->descFilename().find("zh-hans") != std::string::npos, zh);
    EXPECT_TRUE(cursorOn(*s.nextButton));
    for (TextButton* b : {s.restartButton.get(), s.quitButton.get(), s.shopButton.get()})
      EXPECT_FALSE(cursorOn(*b));
    // Later parts cover earlier ones.
    const std::vector<UIWidget*> order = {s.scoreBG.get(),
                                          s.scoreAnimation.get(),
                                          s.scoreBomb.get(),
                                          s.scoreSlot.get(),
                                          s.scoreCollectable[0].get(),
                                          s.scoreCollectable[1].get(),
                                          s.scoreCollectable[2].get(),
                                          s.scoreLevelInfoBar.get(),
                                          s.nextPlate.get(),
                                          s.nextButton.get(),
                                          s.restartPlate.get(),
                                          s.restartButton.get(),
                                          s.socialPlate.get(),
                                          s.quitPlate.get(),
                                          s.quitButton.get(),
                                          s.yourFinalScore.get(),
                                          s.scoreSeparation.get(),
                                          s.scoreStarIcon.get(),
                                          s.scoreBonusText.get(),
                                          s.scoreResultText.get(),
                                          s.scoreNewHighScore.get(),
                                          s.coinPlate.get(),
                                          s.coinText.get(),
                                          s.coinAddText.get(),
                                          s.doubleCoinCard.get(),
                                          s.shopButton.get()};
    // Each part must lie strictly above the one before. Equal values would leave the overlap to
    // some other order.
    for (size_t i = 1; i < order.size(); ++i)
      EXPECT_GT(order[i]->getZ(), order[i - 1]->getZ()) << i;
    EXPECT_EQ(s.backgroundWaiting->getZ(), 15000);
    EXPECT_FALSE(visible(s.backgroundWaiting.get()));
    // The music ducks under the screen.
    auto ramps = audio().records(AudioRecord::Kind::Ramp);
    ASSERT_FALSE(ramps.empty());
    // The last ramp is the one that counts, since entering the level may have recorded others.
    EXPECT_DOUBLE_EQ(ramps.back().volume, MusicManager::DUCK_LEVEL);
    // Arrived: the mask under everything, three buttons and the keys live.
    stepN(20);
    EXPECT_DOUBLE_EQ(s.node()->position().y, 0);
    EXPECT_TRUE(UIManager::hasWidget(*s.bgMask, s.node()));
    // scoreBG is the lowest part in the order above, so a mask below it lies under all of them.
    EXPECT_LT(s.bgMask->getZ(), s.scoreBG->getZ());
    EXPECT_TRUE(s.nextButton->isEnabled());
    EXPECT_FALSE(scoreUIControlLock());
    // Arriving frees the controls but does not finish the tally. A press of NEXT in this state
    // skips.
    EXPECT_FALSE(scoreAnimationCompleted());
  }
}

TEST_F(ScoreScreenTest, TheTallyEndsOnTheLevelsFiguresWithAndWithoutCoinsStarsOrTheCard) {
  struct Case {
    int episode, level, stars, coins;
    bool card;
  };
  const Case cases[] = {
      {1, 5, 3, 14, true}, {1, 1, 0, 0, true}, {1, 7, 2, 5, false}, {1, 1, 1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " stars, " + std::to_string(c.coins) + " coins" +
                 (c.card ? ", the card" : ""));
    fresh();
    // The desktop store edition has no double coin card, so this switch decides whether the case
    // gets one. It must be set before the game starts.
    persistSwitches().desktopStoreEdition = !c.card;
    startGame();
    clear(c.episode, c.level, c.stars, c.coins, 40);
    ASSERT_TRUE(complete());
    expectComplete(c.stars, taken, c.card);
    // Without the card the 5 coins of level 1-7 give 45, with it 14 coins give 68. Reading the
    // file shows that the bonus was written and not just displayed.
    EXPECT_EQ(savedBalance(), 40 + taken * (c.card ? 2 : 1)) << "the card's bonus is saved";
    // The same number of count sounds is expected even where there were no stars or coins to
    // count.
    EXPECT_EQ(plays("UI_count"), 3u);
    // One sound for each star taken, whichever of the three tags it has.
    EXPECT_EQ(plays("UI_score_stars_1") + plays("UI_score_stars_2") + plays("UI_score_stars_3"),
              static_cast<size_t>(c.stars));
    EXPECT_EQ(static_cast<bool>(screen->doubleCoinCard), c.card);
    // The bubble animation belongs to a result without stars, the eight shinings to one with all
    // three.
    EXPECT_EQ(screen->bubbleAnimation != nullptr, c.stars == 0);
    EXPECT_EQ(screen->shinings.size(), c.stars == 3 ? 8u : 0u);
    // Nothing later changes the figures.
    stepN(300);
    expectComplete(c.stars, taken, c.card);
  }
}

TEST_F(ScoreScreenTest, ASkipInAnyPhaseEndsInTheOneFinalStateAndTheNextScreenStartsAfresh) {
  using score_internal::state;
  struct Phase {
    const char* name;
    std::function<bool(const ScoreUI&)> reached;
  };
  // Each condition becomes true while its phase runs and before it ends, which is why the
  // countdowns are tested strictly between zero and their full value. The conditions read the live
  // state, so the skip falls in the very step in which the phase is reached.
  const Phase phases[] = {
      {"slide-in", [](const ScoreUI& s) { return s.node()->position().y > 100; }},
      {"reveal", [](const ScoreUI& s) { return visible(s.scoreCollectable[0].get()); }},
      {"star countdown",
       [](const ScoreUI&) { return state().scoreStar > 0 && state().scoreStar < state().S; }},
      {"card", [](const ScoreUI&) { return state().splashTimer > 0.1; }},
      {"coin countdown", [](const ScoreUI&) { return state().coinSteps > 5; }},
      {"time countdown",
       [](const ScoreUI&) {
         return state().score_time > 0 && state().score_time < state().clearTime;
       }},
  };
  startGame();
  // Raised in the call to clear(), so afterwards it names the level that NEXT leads to. The six
  // phases use levels 5 to 10 and the check at the end clears level 11.
  int level = 5;
  for (const auto& p : phases) {
    SCOPED_TRACE(p.name);
    clear(1, level++, 3, 14);
    ASSERT_TRUE(stepUntil([&] { return p.reached(*screen); })) << "never reached";
    // Taken just before the skip. Sounds already played in this phase or for earlier levels are in
    // the count, so any difference later comes from the skip itself.
    const size_t counts = plays("UI_count"), highs = plays("UI_new_high_score");
    skipScoreUI();
    expectComplete(3, taken, true);
    EXPECT_EQ(savedBalance(), getCoinCount());
    stepN(240);
    expectComplete(3, taken, true);
    EXPECT_EQ(plays("UI_count"), counts) << "sounds not started stay silent";
    EXPECT_EQ(plays("UI_new_high_score"), highs);
    EXPECT_EQ(keyHandlerDepth(), levelDepth);
    // The next level: a fresh screen, every count from 0.
    ScoreUIPtr old = screen;
    // The skip has already completed the tally, so this press leaves the screen.
    screen->nextButton->press();
    ASSERT_TRUE(stepsUntilPlaying(1, level));
    EXPECT_FALSE(old->node()) << "the old screen is gone";
    EXPECT_FALSE(scoreUI());
  }
  clear(1, level, 2, 3);
  // The counters are reached through state() and not through the screen object, so a new screen
  // must reset them. Values left from the level before would make its tally start part way.
  EXPECT_FALSE(scoreAnimationCompleted());
  EXPECT_EQ(shown(*screen->scoreResultText), "");
  EXPECT_EQ(shown(*screen->scoreBonusText), "");
  EXPECT_EQ(state().starStepCounter + state().coinStepCounter, 0);
  EXPECT_DOUBLE_EQ(state().splashTimer, 0);
  EXPECT_DOUBLE_EQ(state().score_timeHelper, 0);
}

TEST_F(ScoreScreenTest, NextDuringTheShowOnlySkipsAndTheSecondPressLeaves) {
  startGame();
  clear(1, 5, 3, 14);
  // The tally must be well under way but not finished, or the first press would already leave.
  ASSERT_TRUE(stepUntil([] { return score_internal::state().coinSteps > 5; }));
  screen->nextButton->press();
  expectComplete(3, taken, true);
  EXPECT_EQ(screen->node()->position().y, 0) << "the screen stays";
  EXPECT_EQ(plays("UI_click"), 0u) << "no sound for a skip";
  // The same button now leaves, as the tally is complete. The click sound tells the two presses
  // apart.
  screen->nextButton->press();
  EXPECT_EQ(plays("UI_click"), 1u);
  ASSERT_TRUE(stepsUntilPlaying(1, 6));
}

// One way of leaving the screen and what must be true afterwards. The members with defaults matter
// to a few rows only.
struct Way {
  const char* name;
  int episode, level;
  std::function<void(ScoreUI&)> act;  // after the tally
  enum Where { NextLevel, SameLevel, Title, Shop, Intro2, Stays } where;
  int level2 = 0;       // the level played afterwards
  bool musicOn = true;  // the stage music still held (false: faded out and unloaded)
  bool lockWorld2 = false;
  int64_t balance = -1;  // the balance set before the press
};

void click(ScoreUI& s, TextButton* b) { b->press(); }
void keys(std::initializer_list<int> codes) {
  for (int k : codes) {
    // One event serves for both halves of the stroke. The screen acts on the release, so a key
    // needs both to count as pressed.
    Event e;
    e.type = EventType::KeyDown;
    e.keycode = k;
    director().dispatchEvent(e);
    e.type = EventType::KeyUp;
    director().dispatchEvent(e);
  }
}

TEST_F(ScoreScreenTest, EachWayOffLeadsWhereTheLevelSaysAndLeavesTheKeyStackAsItWas) {
  const Way ways[] = {
      {"NEXT 1-5", 1, 5, [](ScoreUI& s) { click(s, s.nextButton.get()); }, Way::NextLevel, 6},
      {"RESTART 1-5", 1, 5, [](ScoreUI& s) { click(s, s.restartButton.get()); }, Way::SameLevel, 5},
      {"SHOP 1-5", 1, 5, [](ScoreUI& s) { click(s, s.shopButton.get()); }, Way::Shop, 0, false},
      {"QUIT 1-5", 1, 5, [](ScoreUI& s) { click(s, s.quitButton.get()); }, Way::Title, 0, false},
      {"Right Enter 1-5", 1, 5,
       [](ScoreUI&) {
         // The selection starts on NEXT, and one step to the right wraps round to QUIT.
         keys({KEY_RIGHT, KEY_ENTER});
       },
       Way::Title, 0, false},
      {"Left Enter 1-5", 1, 5,
       [](ScoreUI&) {
         // One step to the left of NEXT is RESTART.
         keys({KEY_LEFT, KEY_ENTER});
       },
       Way::SameLevel, 5},
      {"Right x4 Enter 1-5", 1, 5,
       [](ScoreUI&) {
         // The four buttons form a ring, so four steps to the right end on NEXT again.
         keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER});
       },
       Way::NextLevel, 6},
      {"NEXT 1-15, 99 coins", 1, 15, [](ScoreUI& s) { click(s, s.nextButton.get()); }, Way::Stays,
       0, true, false, 99},
      {"NEXT 1-20, world 2 open", 1, 20, [](ScoreUI& s) { click(s, s.nextButton.get()); },
       Way::Intro2, 0, false},
      {"NEXT 1-20, world 2 locked", 1, 20, [](ScoreUI& s) { click(s, s.nextButton.get()); },
       Way::Title, 0, false, true},
      {"NEXT 4-20", 4, 20, [](ScoreUI& s) { click(s, s.nextButton.get()); }, Way::Title, 0, false},
      {"NEXT 901-20", 901, 20, [](ScoreUI& s) { click(s, s.nextButton.get()); }, Way::Title, 0,
       false},
      {"NEXT 2-22", 2, 22, [](ScoreUI& s) { click(s, s.nextButton.get()); }, Way::Title, 0, false},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    fresh();
    startGame();
    int intros = 0;
    // Takes the place of the cutscene and counts the calls, so the test sees that the second
    // world's intro was asked for without playing it.
    functions().define(REPLACE_WITH_CUTSCENE_2, [&intros](CallArgs) -> Value {
      ++intros;
      return {};
    });
    // Set before the level is cleared, so that the way from 1-20 into world 2 is closed when NEXT
    // is pressed.
    if (w.lockWorld2) episode_fields::UNLOCKED.set(*episodeRecord(2, true), false);
    clear(w.episode, w.level, 3, 4);
    ASSERT_TRUE(complete());
    // Set after the tally, which would otherwise add its coins. 99 is one short of the 100 that
    // level 1-16 costs, so NEXT opens the unlock dialog and does not leave.
    if (w.balance >= 0) updateCoinCount(w.balance - getCoinCount());
    ASSERT_TRUE(persistSaveData());
    // The balance after the tally and any change above. The last check of the loop compares with
    // it, so neither the way off nor an opened dialog may spend or add coins.
    const int64_t balance = getCoinCount();
    w.act(*screen);
    if (w.where == Way::NextLevel || w.where == Way::SameLevel) {
      if (w.where == Way::SameLevel) {
        // The old level has the same episode and number as the reloaded one, so the wait below
        // could succeed before anything happened. The old HUD's node going away marks the reload.
        Handle<Node> oldHud(hudUI()->node());
        ASSERT_TRUE(stepUntil([&] { return !oldHud; }, 600)) << "the level reloads";
      }
      ASSERT_TRUE(stepsUntilPlaying(w.episode, w.level2));
      EXPECT_TRUE(GameArbiter::cameratourState()) << "with its camera tour";
      EXPECT_FALSE(GameArbiter::isGamePaused());
      EXPECT_EQ(GameArbiter::getCurrentLevelDeathCount(), 0);
      EXPECT_EQ(keyHandlerDepth(), levelDepth);
      EXPECT_DOUBLE_EQ(audio().records(AudioRecord::Kind::Ramp).back().volume, 1.0)
          << "the music back to full volume";
    } else {
      // Two seconds, enough for the slide-out, the change of scene and the music's fade.
      stepN(120);
    }
    // A stream of 0 means that the stage music was unloaded. Going on to a level or staying on the
    // screen keeps it.
    EXPECT_EQ(MusicManager::stageStream(w.episode) != 0, w.musicOn);
    // SHOP also goes by way of the title. The override is what then opens the shop, so the two
    // differ in that value alone.
    EXPECT_EQ(titleCalls, w.where == Way::Title || w.where == Way::Shop ? 1 : 0);
    EXPECT_EQ(UIStack::overrideOnTitleState(), w.where == Way::Shop ? MS_SHOP : 0);
    EXPECT_EQ(intros, w.where == Way::Intro2 ? 1 : 0);
    if (w.where == Way::Title || w.where == Way::Shop) {
      // Going to the title puts the level selection back to 1-1, whatever level was played.
      EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 1);
      EXPECT_EQ(GameArbiter::getGameLevelIndex(), 1);
    }
    if (w.where == Way::Intro2) {
      EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 1) << "kept";
    }
    if (w.where == Way::Title || w.where == Way::Shop || w.where == Way::Intro2) {
      EXPECT_FALSE(scoreUI());
      EXPECT_FALSE(GameArbiter::isGamePaused());
      EXPECT_FALSE(GameArbiter::getPlayer()) << "the level was quit";
      // The HUD's and the screen's handlers are off; the HUD goes with the scene.
      EXPECT_EQ(keyHandlerDepth(), levelDepth - 1);
    }
    if (w.where == Way::Stays) {
      ASSERT_TRUE(scoreUI());
      EXPECT_EQ(keyHandlerDepth(), levelDepth + 1) << "the unlock dialog's handler on top";
    }
    EXPECT_EQ(getCoinCount(), balance) << "the save record unchanged";
  }
}

TEST_F(ScoreScreenTest, TheUnlockDialogOpensTheNextLevelAndTheNextPressGoesThere) {
  // The price is 100 and the balance is set to exactly that, so the purchase must succeed and
  // leave 0.
  startGame();
  clear(1, 15, 3, 4);
  ASSERT_TRUE(complete());
  updateCoinCount(100 - getCoinCount());
  screen->nextButton->press();
  stepN(30);
  auto dialogs = [] {
    std::vector<std::shared_ptr<CommonDialog>> out;
    // Dialogs are found through the nodes on the HUD layer: each node is looked up as a registered
    // widget and kept if that widget is a CommonDialog.
    for (const auto& child : director().hud().children())
      if (auto d =
              std::dynamic_pointer_cast<CommonDialog>(UIManager::registeredWidget(child.get())))
        out.push_back(d);
    return out;
  };
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs()[0]->textLabel->getCaption(), unlockLevelMessage(100));
  // Accepting replaces the question with a second dialog that reports the purchase, so there is
  // still one open.
  dialogs()[0]->okButton->press();
  stepN(30);
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs()[0]->textLabel->getCaption(), LEVEL_UNLOCKED_TEXT);
  // The screen under the dialog must follow the purchase as well, not just the save record.
  EXPECT_EQ(shown(*screen->coinText), "0") << "the balance after the price";
  EXPECT_EQ(savedBalance(), 0);
  EXPECT_FALSE(isLevelLocked(1, 16));
  keys({KEY_ENTER});  // the OK of the dialog on top
  EXPECT_TRUE(dialogs().empty());
  // The dialog's handler is off the stack, so the next Enter reaches the results screen.
  EXPECT_EQ(keyHandlerDepth(), levelDepth);
  keys({KEY_ENTER});  // NEXT, selected
  ASSERT_TRUE(stepsUntilPlaying(1, 16));
}

TEST_F(ScoreScreenTest, OnePressGivesOneWayOffAndKeysCountOnlyWhenFree) {
  startGame();
  clear(1, 5, 3, 4);
  // Sliding in: keys locked.
  keys({KEY_RIGHT});
  // 4 is NEXT, 1 is QUIT and 3 is RESTART. The selection starts at 4 and has not moved.
  EXPECT_EQ(screen->selected, 4);
  ASSERT_TRUE(complete());
  // Key-down alone and the keys without a use do nothing.
  Event down;
  down.type = EventType::KeyDown;
  down.keycode = KEY_RIGHT;
  director().dispatchEvent(down);
  keys({KEY_UP, KEY_DOWN, KEY_BACKSPACE, OUYA_KEY_A, OUYA_KEY_R2, OUYA_KEY_UP});
  EXPECT_EQ(screen->selected, 4);
  keys({OUYA_KEY_RIGHT});
  EXPECT_EQ(screen->selected, 1) << "from NEXT to QUIT";
  EXPECT_TRUE(cursorOn(*screen->quitButton));
  EXPECT_FALSE(cursorOn(*screen->nextButton));
  // From QUIT back to NEXT and on to RESTART: 1, 4, 3.
  keys({OUYA_KEY_LEFT, KEY_LEFT});
  EXPECT_EQ(screen->selected, 3);
  // Back to QUIT, so the Enter sent during the slide-out would press a real button if the keys
  // were not locked.
  keys({KEY_RIGHT, KEY_RIGHT});
  // QUIT, then SHOP while QUIT's slide-out runs, then keys: one way off.
  screen->quitButton->press();
  EXPECT_TRUE(scoreUIControlLock());
  EXPECT_FALSE(screen->shopButton->isEnabled());
  screen->shopButton->press();
  keys({KEY_ENTER});
  // The click sound marks an accepted press: QUIT made one, SHOP and Enter made none.
  EXPECT_EQ(plays("UI_click"), 1u);
  stepN(60);
  EXPECT_EQ(titleCalls, 1);
  // No override: the press of SHOP did not change where the title leads.
  EXPECT_EQ(UIStack::overrideOnTitleState(), 0);
}

// Each entry point is called while the waiting lock is on. The table gives the dialog it opens, if
// any, and whether it releases the lock itself.
TEST_F(ScoreScreenTest, TheWaitingLockAndThePostOutcomes) {
  struct Case {
    void (*entry)(bool);
    bool succeeded;
    const char* english;  // null: no dialog
    const char* chinese;
    bool unlocks;
  };
  const Case cases[] = {
      {onScoreUIPostFBMessageEnd, true, "Post facebook message\nsucceeded!", "发送信息成功", false},
      {onScoreUIPostFBMessageEnd, false, "Oh no... post failed!", "发送信息失败了", false},
      {onScoreUIPostMessageEnd, true, "Post twitter message\nsucceeded!", "发送信息成功", true},
      {onScoreUIPostMessageEnd, false, "Oh no... post failed!", "发送信息失败了", true},
      {onScoreUIPostMessageAuth, true, nullptr, nullptr, false},
      {onScoreUIPostMessageAuth, false, "Twitter auth error.", "认证失败", true},
  };
  auto dialogs = [] {
    std::vector<std::shared_ptr<CommonDialog>> out;
    for (const auto& child : director().hud().children())
      if (auto d =
              std::dynamic_pointer_cast<CommonDialog>(UIManager::registeredWidget(child.get())))
        out.push_back(d);
    return out;
  };
  for (const bool zh : {false, true}) {
    fresh();
    if (zh) device().set("language", "zh-Hans");
    startGame();
    clear(1, 1, 1, 0);
    ASSERT_TRUE(complete());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.english ? c.english : "nothing") + (zh ? " zh" : ""));
      // The lock is taken anew for each case, because some outcomes release it and others leave it
      // on.
      lockScoreUI(true);
      ScoreUI& s = *screen;
      for (TextButton* b :
           {s.nextButton.get(), s.restartButton.get(), s.quitButton.get(), s.shopButton.get()})
        EXPECT_FALSE(b->isEnabled());
      // The mask rises from 0 over the screen's parts and stays under the waiting picture at
      // 15000.
      EXPECT_EQ(s.bgMask->getZ(), 10000);
      EXPECT_TRUE(visible(s.backgroundWaiting.get()));
      stepN(30);
      // 30 steps are half a second, so 4 per second gives 2.0. Later cases expect the same value,
      // so each lock starts the rotation from 0 again.
      EXPECT_NEAR(s.backgroundWaiting->transform()->rotation(), 2.0, 0.1) << "4 per second";
      c.entry(c.succeeded);
      auto open = dialogs();
      ASSERT_EQ(open.size(), c.english ? 1u : 0u);
      if (c.english) {
        EXPECT_EQ(open[0]->textLabel->getCaption(), zh ? c.chinese : c.english);
        EXPECT_EQ(open[0]->okButton->label->getCaption(), zh ? "确定" : "OK");
        stepN(30);
        open[0]->okButton->press();
        step();
      }
      // Checked after the dialog has closed. The Facebook outcomes and a successful authorisation
      // keep the lock on.
      EXPECT_EQ(s.shopButton->isEnabled(), c.unlocks);
      EXPECT_EQ(visible(s.backgroundWaiting.get()), !c.unlocks);
      // Releases the lock for the outcomes that kept it. For the others it is already off and the
      // call changes nothing.
      lockScoreUI(false);
      EXPECT_EQ(s.bgMask->getZ(), 0);
    }
  }
  // With no screen open only the dialog shows.
  screen->quitButton->press();
  stepN(60);
  ASSERT_FALSE(scoreUI());
  // Called by its registered name with a failure, which must open the dialog even though there is
  // no screen to unlock.
  callByName(ON_SCORE_UI_POST_MESSAGE_AUTH, {Value(false)});
  EXPECT_EQ(dialogs().size(), 1u);
}

}  // namespace
}  // namespace quop
