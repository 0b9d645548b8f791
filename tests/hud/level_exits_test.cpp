/*
 * Tests where play goes after a level: the choice of the next place, the loading of the next
 * level, the start of the next world's intro, and the dialog that sells a locked level. The first
 * test asks levelExitAfter alone. The others set the arbiter's episode and level and then call the
 * exit function itself, with play paused as the screens leave it. Results are read back from the
 * arbiter, the key handler stack, the open dialogs, the coin count and the save file.
 */
#include <filesystem>

#include "engine/base/log.h"
#include "hud/level_exits.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "persist/save_record_access.h"
#include "persist/save_record_fields.h"
#include "tests/hud/hud_fixture.h"
#include "ui/common_dialog.h"
#include "ui/key_handler_stack.h"
#include "ui/labels.h"

namespace quop {
namespace {

using testing::HudTest;

class LevelExitsTest : public HudTest {
 protected:
  // The dialogs on screen, in the order they were opened.
  static std::vector<std::shared_ptr<CommonDialog>> dialogs() {
    std::vector<std::shared_ptr<CommonDialog>> out;
    for (const auto& child : director().hud().children())
      if (auto d =
              std::dynamic_pointer_cast<CommonDialog>(UIManager::registeredWidget(child.get())))
        out.push_back(d);
    return out;
  }
  static std::string message(const CommonDialog& d) { return d.textLabel->getCaption(); }
  // Clicks a dialog's button once its pop-in has ended.
  void click(TextButton& button) {
    stepN(30);
    button.press();
    step();
  }
  // Puts the arbiter at (episode, level) on a level in play, paused as the screens leave it.
  void at(int episode, int level) {
    // Level 1-1 is what really loads; only the indices move to the wanted level afterwards. A
    // failed entry returns from this helper alone, since ASSERT leaves just the function it stands
    // in.
    ASSERT_TRUE(enter(1, 1));
    GameArbiter::_setGameEpisodeIndex(episode);
    GameArbiter::_setGameLevelIndex(level);
    GameArbiter::pause(true);
  }
};

TEST_F(LevelExitsTest, TheWayOnFollowsTheLevelTheLocksAndTheNextWorld) {
  startGame();
  // The start-up opens worlds 1 and 2.
  ASSERT_TRUE(isEpisodeUnlocked(2));
  ASSERT_FALSE(isEpisodeUnlocked(3));
  // The first table leans on these locks: 1-15 can only give LockedNextLevel while 1-16 is shut,
  // and 2-20 can only give Title while world 3 is.
  ASSERT_TRUE(isLevelLocked(1, 16));
  struct Case {
    int episode, level;
    LevelExit exit;
  };
  auto check = [](const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.episode) + "-" + std::to_string(c.level));
      EXPECT_EQ(levelExitAfter(c.episode, c.level), c.exit);
    }
  };
  // The lock looked at is that of the level after: 1-14 goes on because 1-15 is open, 1-15 stops
  // because 1-16 is shut. Level 20 asks about the next world instead.
  check({{1, 5, LevelExit::NextLevel},
         {1, 14, LevelExit::NextLevel},
         {1, 15, LevelExit::LockedNextLevel},
         {1, 19, LevelExit::LockedNextLevel},
         {1, 20, LevelExit::NextWorld},
         {2, 10, LevelExit::LockedNextLevel},
         {2, 20, LevelExit::Title},  // world 3 locked
         {4, 20, LevelExit::Title},  // no world 5 to go to
         {901, 19, LevelExit::NextLevel},
         {901, 20, LevelExit::Title},
         {1, 21, LevelExit::Title},  // extra levels
         {2, 22, LevelExit::Title},
         {7, 3, LevelExit::Title}});  // no such episode
  // Now the locks are turned round. World 2 is shut again, so 1-20 falls back to Title, yet 2-20
  // goes on to world 3: the world being left need not be open. Unlocking 5 still leaves 4-20 at
  // Title.
  episode_fields::UNLOCKED.set(*episodeRecord(2, true), false);
  unlockEpisode(3);
  unlockEpisode(4);
  unlockEpisode(5);
  unlockLevel(1, 16);
  check({{1, 15, LevelExit::NextLevel},
         {1, 16, LevelExit::LockedNextLevel},
         {1, 20, LevelExit::Title},
         {2, 20, LevelExit::NextWorld},
         {3, 20, LevelExit::NextWorld},
         {4, 20, LevelExit::Title},
         {2, 22, LevelExit::Title}});
}

TEST_F(LevelExitsTest, TheNextLevelLoadsWithItsTourAfterTheScreenWentAndPlayResumes) {
  startGame();
  ASSERT_TRUE(enter(1, 1));
  // Taken with the HUD's handler on the stack. That handler is removed below, so an equal depth at
  // the end means the new level put one back and nothing more was left over.
  const size_t depth = keyHandlerDepth();
  GameArbiter::pause(true);
  RemoveEventCallback(hudUI()->keys);  // as the screens over a level do
  int closed = 0;
  bool pausedWhenClosed = false;
  goNextLevel([&] {
    ++closed;
    // Has to be read inside the callback: play has resumed by the time goNextLevel returns.
    pausedWhenClosed = GameArbiter::isGamePaused();
  });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(pausedWhenClosed) << "the screen goes before play resumes";
  EXPECT_FALSE(GameArbiter::isGamePaused());
  ASSERT_TRUE(stepsUntilLevel());
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 2);
  EXPECT_EQ(hudUI()->level, 2);
  EXPECT_TRUE(GameArbiter::cameratourState()) << "the next level plays its tour";
  EXPECT_EQ(keyHandlerDepth(), depth);
  EXPECT_EQ(titleCalls, 0);
}

TEST_F(LevelExitsTest, ANextLevelThatIsNotThereLeavesForTheTitleNotAPausedLevel) {
  startGame();
  at(1, 25);  // there is no level 1-26
  LogCapture log;
  // Switched off so that the check below proves the fallback turns the keyboard on again; left on,
  // the check would prove nothing.
  director().setKeyboardEnabled(false);
  int closed = 0;
  goNextLevel([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(titleCalls, 1);
  EXPECT_EQ(log.count("cannot be played; back to the title"), 1u);
  EXPECT_TRUE(director().keyboardEnabled());
  EXPECT_FALSE(GameArbiter::isGamePaused());
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 1);
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 1);
}

TEST_F(LevelExitsTest, TheNextWorldsIntroFollowsTheQuitLevel) {
  startGame();
  std::vector<int> intros;
  for (const auto& [name, episode] :
       {std::pair{REPLACE_WITH_CUTSCENE_2, 2}, std::pair{REPLACE_WITH_CUTSCENE_3, 3},
        std::pair{REPLACE_WITH_CUTSCENE_4, 4}}) {
    const int e = episode;
    // These replacements only note their episode and leave the scene alone, so the missing player
    // checked below is the work of goNextWorld.
    functions().define(name, [&intros, e](CallArgs) -> Value {
      intros.push_back(e);
      return {};
    });
  }
  at(3, 20);
  bool closed = false;
  goNextWorld([&] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_EQ(intros, std::vector<int>{4});
  EXPECT_FALSE(GameArbiter::isGamePaused());
  EXPECT_FALSE(GameArbiter::getPlayer()) << "the level was quit";
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 3) << "the indices are kept";
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 20);
  EXPECT_EQ(titleCalls, 0);
}

TEST_F(LevelExitsTest, TheUnlockDialogSellsTheNextLevelOnlyForItsFullPrice) {
  struct Case {
    int episode, level;
    int64_t coins;
    bool yes;
    int price;
    bool opens;
    const char* after;  // the second dialog's message, or none
  };
  // One save record through the cases: a refused sale changes nothing for the next one.
  const Case cases[] = {
      {1, 15, 99, true, 100, false, NOT_ENOUGH_COINS_TEXT},
      {1, 15, 100, true, 100, true, LEVEL_UNLOCKED_TEXT},
      {1, 16, 250, false, 100, false, nullptr},
      {2, 10, 199, true, 200, false, NOT_ENOUGH_COINS_TEXT},
      {2, 10, 1000, true, 200, true, LEVEL_UNLOCKED_TEXT},
  };
  startGame();
  at(1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.episode) + "-" + std::to_string(c.level) + " with " +
                 std::to_string(c.coins) + (c.yes ? " YES" : " NO"));
    GameArbiter::_setGameEpisodeIndex(c.episode);
    GameArbiter::_setGameLevelIndex(c.level);
    // Each row needs its level still shut; row two opens 1-16, which is why row three asks for
    // 1-17.
    ASSERT_TRUE(isLevelLocked(c.episode, c.level + 1));
    // updateCoinCount adds to the balance, so the difference is passed: the sale in row two leaves
    // 0, and row three adds 250 to start at 250.
    updateCoinCount(c.coins - getCoinCount());
    // Without the old file, its presence at the end of the row can only come from this row's sale.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(saveFilePath());
    const size_t depth = keyHandlerDepth();
    int unlockedCalls = 0;
    auto first = showUnlockDialog([&] {
      ++unlockedCalls;
      EXPECT_FALSE(isLevelLocked(c.episode, c.level + 1)) << "the balance text comes after";
    });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(message(*first), "Next level is locked.\nDo you want to unlock ne-\nxt level by " +
                                   std::to_string(c.price) + " coins?");
    EXPECT_EQ(first->okButton->label->getCaption(), "YES");
    ASSERT_TRUE(first->cancelButton);
    EXPECT_EQ(first->cancelButton->label->getCaption(), "NO");
    EXPECT_TRUE(first->coinPlate) << "the balance shows above the dialog";
    click(c.yes ? *first->okButton : *first->cancelButton);
    auto open = dialogs();
    if (c.after) {
      ASSERT_EQ(open.size(), 1u);
      EXPECT_EQ(message(*open[0]), c.after);
      EXPECT_FALSE(open[0]->cancelButton);
      EXPECT_EQ(open[0]->okButton->label->getCaption(), "OK");
      click(*open[0]->okButton);
    }
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(keyHandlerDepth(), depth);
    const int64_t balance = c.opens ? c.coins - c.price : c.coins;
    EXPECT_EQ(getCoinCount(), balance);
    EXPECT_EQ(isLevelLocked(c.episode, c.level + 1), !c.opens);
    EXPECT_EQ(unlockedCalls, c.opens ? 1 : 0);
    // Only a sale writes the save file, and what it wrote reads back.
    EXPECT_EQ(std::filesystem::exists(saveFilePath()), c.opens);
    if (c.opens) {
      // Makes memory differ from the file, so that only a real reload can bring the balance back:
      // after the last sale 800 becomes 850 and must read 800 again.
      updateCoinCount(50);  // in memory only
      ASSERT_TRUE(restoreSaveData());
      EXPECT_EQ(getCoinCount(), balance);
      EXPECT_FALSE(isLevelLocked(c.episode, c.level + 1));
    }
  }
}

}  // namespace
}  // namespace quop
