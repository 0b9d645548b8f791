/*
 * Tests the ways out of the pause menu from start to end: a click or key through the engine's
 * input, the menu going away, and the level, title or cutscene that follows. One long table drives
 * the first test, each row naming the level, what to prepare, what to click and the state expected
 * afterwards. The second test clicks further buttons while the menu is already leaving. The save
 * record is shared by the rows, while scene, counters and coins are set anew for each.
 */
#include <functional>
#include <string>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "engine/scene/keys.h"
#include "hud/level_exits.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "tests/hud/pause_fixture.h"
#include "ui/button.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

using testing::PauseTest;

class PauseExitsTest : public PauseTest {
 public:
  void SetUp() override {
    PauseTest::SetUp();
    startGame();
  }
  // Where play stands once the way out has ended: "title", "cutscene N", "E-L on" (the same
  // level running on), "E-L again" (reloaded) or "E-L" (another level).
  std::string whereNow(int e, int l, const Handle<Node>& hero) {
    // Gives a replaced scene time to settle. The title and the cutscenes are looked for first and
    // need both a counted call and the matching scene, so a call without a scene change does not
    // pass.
    stepN(2);
    for (int n = 2; n <= 4; ++n)
      if (cutsceneCalls[n] && director().currentScene()->name() == "cutscene " + std::to_string(n))
        return "cutscene " + std::to_string(n);
    if (titleCalls && director().currentScene()->name() == "title") return "title";
    // The same player node means the level was not reloaded. The handle is tested first because an
    // empty one would otherwise equal a missing player.
    if (hero && hero.get() == GameArbiter::getPlayer())
      return std::to_string(e) + "-" + std::to_string(l) + " on";
    if (!stepsUntilLevel()) return "nowhere";
    const int e2 = GameArbiter::getGameEpisodeIndex(), l2 = GameArbiter::getGameLevelIndex();
    const std::string at = std::to_string(e2) + "-" + std::to_string(l2);
    return e2 == e && l2 == l ? at + " again" : at;
  }
  // The unlock dialog and its follow-ups: YES, then the dialog it leads to closed by its OK.
  void answerUnlock(const std::string& expectedAnswer) {
    stepN(20);
    auto ask = shownDialog();
    ASSERT_TRUE(ask);
    EXPECT_EQ(dialogText(*ask), unlockLevelMessage(100));
    ASSERT_TRUE(ask->coinPlate);
    click(*ask->okButton);  // YES
    stepN(20);
    auto answer = shownDialog();
    ASSERT_TRUE(answer);
    EXPECT_EQ(dialogText(*answer), expectedAnswer);
    click(*answer->okButton);
    stepN(20);
  }
};

TEST_F(PauseExitsTest, EveryWayOutLeadsWhereItShouldAndLeavesTheKeysAsInPlay) {
  // The counts build on two retries and one death made before the menu opens: 2 and 1 mean
  // untouched, 3 and 0 a restart, 0 and 0 a way to the title or a cutscene.
  struct Case {
    const char* name;
    int e, l;
    std::function<void()> prepare;
    std::function<void(PauseExitsTest&, PauseUI&)> act;
    std::string where, music;
    int retries, deaths;
    int64_t coins = 0;
    int overrideState = 0;
  };
  // A pointer to member names the button before any menu exists; it is resolved against the menu
  // that is open when the row acts. The text buttons need a twin, since pointers to members of
  // different types do not convert.
  auto clickOn = [](std::shared_ptr<Button> PauseUI::*button) {
    return [button](PauseExitsTest& t, PauseUI& ui) { t.click(*(ui.*button)); };
  };
  auto clickText = [](std::shared_ptr<TextButton> PauseUI::*button) {
    return [button](PauseExitsTest& t, PauseUI& ui) { t.click(*(ui.*button)); };
  };
  auto none = [] {};
  const std::vector<Case> cases = {
      {"resume", 1, 3, none, clickOn(&PauseUI::resumeWidget), "1-3 on", "duck,restore", 2, 1},
      {"restart", 1, 3, none, clickText(&PauseUI::resumeButton), "1-3 again", "duck,restore", 3, 0},
      {"shop", 1, 3, none, clickText(&PauseUI::shopButton), "title", "duck,fadeout", 0, 0, 0,
       MS_SHOP},
      {"quit", 1, 3, none, clickText(&PauseUI::quitButton), "title", "duck,fadeout", 0, 0},
      // A skip into the next level keeps the death count, as every load does.
      {"skip to an open level", 1, 5, none, clickText(&PauseUI::skipButton), "1-6", "duck,restore",
       0, 1},
      {"skip to a locked level with 50 coins, then resume", 1, 15, [] { updateCoinCount(50); },
       [](PauseExitsTest& t, PauseUI& ui) {
         t.click(*ui.skipButton);
         t.answerUnlock(NOT_ENOUGH_COINS_TEXT);
         EXPECT_TRUE(isLevelLocked(1, 16));
         EXPECT_TRUE(ui.skipButton->isEnabled());
         t.tapKey(KEY_BACKSPACE);
       },
       "1-15 on", "duck,restore", 0, 1, 50},
      {"skip to a locked level, unlocked for 100 of 250 coins, then skip again", 1, 15,
       [] { updateCoinCount(250); },
       [](PauseExitsTest& t, PauseUI& ui) {
         // 250 coins less the price of 100 leave the 150 expected below. The first SKIP only buys
         // the level, and a second one goes there.
         t.click(*ui.skipButton);
         t.answerUnlock(LEVEL_UNLOCKED_TEXT);
         EXPECT_TRUE(pauseUI()) << "the menu stays open";
         EXPECT_FALSE(isLevelLocked(1, 16));
         t.click(*ui.skipButton);
       },
       "1-16", "duck,restore", 0, 1, 150},
      // World 2 opens at every start-up: world 3 is the first one a fresh save keeps shut.
      {"skip from the last level, the next world locked", 2, 20, none,
       clickText(&PauseUI::skipButton), "title", "duck,fadeout", 0, 0},
      {"skip from the last level into the next world", 1, 20, none, clickText(&PauseUI::skipButton),
       "cutscene 2", "duck,fadeout", 0, 0},
      {"skip from world 3's last level, world 4 opened", 3, 20, [] { unlockEpisode(4); },
       clickText(&PauseUI::skipButton), "cutscene 4", "duck,fadeout", 0, 0},
      {"skip from the last world's last level", 4, 20, none, clickText(&PauseUI::skipButton),
       "title", "duck,fadeout", 0, 0},
      {"skip from the Christmas episode's last level", CHRISTMAS_EPISODE_INDEX, 20, none,
       clickText(&PauseUI::skipButton), "title", "duck,fadeout", 0, 0},
      {"skip from an extra level", 1, 22, none, clickText(&PauseUI::skipButton), "title",
       "duck,fadeout", 0, 0},
  };
  // The save record lives on from row to row: a row that opens something comes after the
  // rows that need it shut.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the last row left on screen, so its scene name or player cannot be taken for this
    // row's result.
    director().replaceScene(Node::create("empty"));
    stepN(2);
    titleCalls = 0;
    for (int& n : cutsceneCalls) n = 0;
    UIStack::setOverrideOnTitleState(0);
    // Empties the purse first; prepare then adds its amount to exactly 0.
    updateCoinCount(-getCoinCount());
    c.prepare();
    ASSERT_TRUE(play(c.e, c.l));
    // Done after the load, so that the counts are 2 and 1 whatever it did to them.
    GameArbiter::clearRetryTimes();
    GameArbiter::retry();
    GameArbiter::retry();
    GameArbiter::clearCurrentLevelDeathCount();
    GameArbiter::currentLevelDie();
    audio().clearRecords();
    ASSERT_TRUE(openByButton());
    // Has to be taken before the act, as whereNow compares it with the player found afterwards.
    const Handle<Node> hero(GameArbiter::getPlayer());
    c.act(*this, *pauseUI());
    ASSERT_GT(stepsUntilGone(), 0) << "the menu never went";
    const std::string where = whereNow(c.e, c.l, hero);
    EXPECT_EQ(where, c.where);
    EXPECT_EQ(musicCalls(), c.music);
    EXPECT_EQ(GameArbiter::getRetryTimes(), c.retries);
    EXPECT_EQ(GameArbiter::getCurrentLevelDeathCount(), c.deaths);
    EXPECT_EQ(getCoinCount(), c.coins);
    EXPECT_EQ(UIStack::overrideOnTitleState(), c.overrideState);
    EXPECT_FALSE(pauseUIControlLock());
    // Among whereNow's answers only the levels hold a hyphen; title, cutscene N and nowhere do
    // not.
    const bool inLevel = where.find('-') != std::string::npos;
    // In a level: the HUD's handler alone, as in the first level; off it, none of the level's.
    EXPECT_EQ(keyHandlerDepth(), inLevel ? depthInPlay : depthBeforeLevel);
    if (inLevel) {
      EXPECT_TRUE(hudUI()->pauseButton->isEnabled());
      EXPECT_TRUE(director().keyboardEnabled());
    }
    if (where.find(" on") != std::string::npos) {
      EXPECT_FALSE(GameArbiter::isGamePaused());
    }
    if (where.find(" again") != std::string::npos || where == "1-6" || where == "1-16") {
      EXPECT_TRUE(GameArbiter::cameratourState()) << "a new start plays its tour";
    }
  }
}

TEST_F(PauseExitsTest, TwoClicksOnTwoButtonsGiveOneWayOut) {
  using Pick = std::function<UIWidget&(PauseUI&)>;
  const std::vector<std::pair<const char*, Pick>> firsts = {
      {"QUIT", [](PauseUI& u) -> UIWidget& { return *u.quitButton; }},
      {"resume", [](PauseUI& u) -> UIWidget& { return *u.resumeWidget; }},
      {"RESTART", [](PauseUI& u) -> UIWidget& { return *u.resumeButton; }},
  };
  for (const auto& [name, first] : firsts) {
    SCOPED_TRACE(name);
    director().replaceScene(Node::create("empty"));
    stepN(2);
    titleCalls = 0;
    UIStack::setOverrideOnTitleState(0);
    ASSERT_TRUE(play(1, 4));
    ASSERT_TRUE(openByButton());
    audio().clearRecords();
    // A plain reference that does not keep the menu alive, so all clicks come before the wait for
    // it to go.
    PauseUI& ui = *pauseUI();
    click(first(ui));
    // One step in, the menu is leaving but still there, which is when the later clicks must be
    // ignored.
    step();
    // SHOP stays enabled through a slide-out; its click must not start a second one.
    click(*ui.shopButton);
    click(*ui.skipButton);
    tapKey(KEY_ENTER);
    ASSERT_GT(stepsUntilGone(), 0);
    stepN(3);
    EXPECT_EQ(titleCalls, std::string(name) == "QUIT" ? 1 : 0);
    EXPECT_EQ(UIStack::overrideOnTitleState(), 0) << "SHOP did not act";
    // Two fade-outs in a row would mean that two ways out were started.
    EXPECT_EQ(musicCalls().find("fadeout,fadeout"), std::string::npos);
    EXPECT_FALSE(pauseUI());
    if (std::string(name) != "QUIT") {
      if (std::string(name) == "RESTART") {
        // RESTART loads the level anew, and the HUD's key handler is back only once that is done.
        ASSERT_TRUE(stepsUntilLevel());
      }
      EXPECT_EQ(keyHandlerDepth(), depthInPlay);
    }
  }
}

}  // namespace
}  // namespace quop
