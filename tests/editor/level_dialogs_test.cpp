// The load and save dialogs: their layout and shared numbers, a level saved where the game
// reads it and loaded back with every object answering the editor's clicks, and the failures
// (a folder that cannot be written, numbers without a file).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/command_menu.h"
#include "editor/editor_notice.h"
#include "editor/level_dialogs.h"
#include "engine/base/log.h"
#include "engine/gfx/text_drawer.h"
#include "level/game_arbiter.h"
#include "persist/pluto_persist.h"
#include "tests/editor/editor_files.h"
#include "tests/editor/editor_fixture.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

class LevelDialogsTest : public EditorTest {
 protected:
  // Opens the dialog through the menu's entry.
  EditorLevelDialog* openDialog(LevelDialogKind kind) {
    press({40, 40}, 2);
    release(kind == LevelDialogKind::Load ? Vec2{162, 484} : Vec2{312, 284}, 2);
    steps(1);
    return openedLevelDialog();
  }
  void clickButton(const Button& b) { click(b.node()->worldPosition() + Vec2{10, 10}); }
  // `n` clicks on an arrow of a spinner.
  void spin(const ParamInput& in, bool up, int n) {
    for (int i = 0; i < n; ++i) clickButton(up ? *in.upButton : *in.downButton);
  }
  // The numbers set from wherever they stand.
  void setNumbers(EditorLevelDialog& d, int episode, int level) {
    spin(*d.inputEpisode, false, editorEpisodeIndex());
    spin(*d.input, false, editorLevelIndex());
    spin(*d.inputEpisode, true, episode);
    spin(*d.input, true, level);
  }
  std::filesystem::path savedFile(int e, int l) {
    return documents() /
           ("data/level/level_" + std::to_string(e) + "-" + std::to_string(l) + ".dat");
  }
};

TEST_F(LevelDialogsTest, BothDialogsShareTheirNumbersWhichNeverGoBelowZero) {
  open();
  EditorLevelDialog* d = openDialog(LevelDialogKind::Save);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(currentState(), STATE_DIALOG);
  // The box centred on the screen, its parts above the background.
  EXPECT_EQ(d->okButton->node()->worldPosition(), Vec2(322, 454));
  EXPECT_EQ(d->cancelButton->node()->worldPosition(), Vec2(602, 454));
  EXPECT_EQ(d->inputEpisode->node()->worldPosition(), Vec2(362, 384));
  EXPECT_EQ(d->input->node()->worldPosition(), Vec2(562, 384));
  EXPECT_EQ(d->okButton->getZ(), 1);
  EXPECT_EQ(editorLevelFileName(editorEpisodeIndex(), editorLevelIndex()),
            "data/level/level_0-0.dat");
  spin(*d->inputEpisode, false, 2);
  EXPECT_EQ(editorEpisodeIndex(), 0) << "the down arrow stops at 0";
  spin(*d->inputEpisode, true, 3);
  spin(*d->input, true, 12);
  spin(*d->input, false, 1);
  EXPECT_EQ(editorEpisodeIndex(), 3);
  EXPECT_EQ(editorLevelIndex(), 11);
  EXPECT_EQ(d->input->label->textDrawer()->text(), "Level: 11");
  clickButton(*d->cancelButton);
  EXPECT_EQ(openedLevelDialog(), nullptr);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_FALSE(std::filesystem::exists(savedFile(3, 11))) << "Cancel writes nothing";
  // The other dialog opens with the numbers Cancel kept.
  d = openDialog(LevelDialogKind::Load);
  EXPECT_EQ(d->inputEpisode->label->textDrawer()->text(), "Episode: 3");
  EXPECT_EQ(d->input->label->textDrawer()->text(), "Level: 11");
}

// The saved file is the one the game plays for those numbers; loaded back, every object
// answers the editor's clicks whatever mouse handler the file stored.
TEST_F(LevelDialogsTest, ASavedLevelIsWhatTheGameLoadsAndLoadsBackSelectable) {
  Node* level = open();
  Node* crate = object(*level, {150, 150}, 64, 64);
  Node* inner = object(*crate, {20, 0}, 16, 16);
  inner->gameObject()->get<EventReceiver>()->mouseHandler = nullptr;  // a handler of its own
  EditorLevelDialog* d = openDialog(LevelDialogKind::Save);
  setNumbers(*d, 1, 2);
  // A click around the open dialog selects the crate: the file holds no frame.
  click({150, 150});
  ASSERT_EQ(EditorSelection::get(), crate);
  LogCapture log;
  clickButton(*d->okButton);
  EXPECT_TRUE(log.contains("Current level: "));
  EXPECT_EQ(openedLevelDialog(), nullptr);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  ASSERT_TRUE(std::filesystem::exists(savedFile(1, 2)));
  EXPECT_TRUE(dataFileExists("data/level/level_1-2.dat")) << "read where the game reads it";
  LoadedImage played = PlutoPersist::load({}, GameArbiter::levelFileName(1, 2));
  ASSERT_TRUE(played.node);
  ASSERT_EQ(played.node->childCount(), 1u);
  EXPECT_EQ(played.node->child(0)->childCount(), 1u) << "no selection frame";

  // Saving over it replaces it.
  object(*level, {600, 300});
  d = openDialog(LevelDialogKind::Save);
  clickButton(*d->okButton);
  ASSERT_EQ(PlutoPersist::load({}, "data/level/level_1-2.dat").node->childCount(), 2u);

  d = openDialog(LevelDialogKind::Load);
  GameArbiter::resetGameEpisodeLevelIndex();
  setNumbers(*d, 1, 2);
  clickButton(*d->okButton);
  steps(1);
  Node* loaded = director().currentScene();
  ASSERT_NE(loaded, level);
  ASSERT_EQ(loaded->childCount(), 2u);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 1);
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 2);
  ASSERT_NE(editorControls(), nullptr) << "the controls built for the loaded level";
  Node* innerLoaded = loaded->child(0)->child(0);
  EXPECT_EQ(innerLoaded->gameObject()->get<EventReceiver>()->mouseHandler,
            tileObjectMouseHandler());
  click(innerLoaded->worldPosition());
  EXPECT_EQ(EditorSelection::get(), innerLoaded);
}

// The folder cannot be written: the dialog stays with its numbers and says so, the old file
// keeps every byte, the editor logs it once.
TEST_F(LevelDialogsTest, ASaveThatCannotBeWrittenKeepsTheDialogTheNumbersAndTheOldFile) {
  Node* level = open();
  EditorLevelDialog* d = openDialog(LevelDialogKind::Save);
  setNumbers(*d, 2, 3);
  clickButton(*d->okButton);
  const std::string before = readAll(savedFile(2, 3));
  ASSERT_FALSE(before.empty());
  object(*level, {300, 300});
  d = openDialog(LevelDialogKind::Save);
  LogCapture log;
  {
    UnwritableFolder locked(savedFile(2, 3).parent_path());
    clickButton(*d->okButton);
  }
  EXPECT_EQ(readAll(savedFile(2, 3)), before);
  EXPECT_EQ(log.count("Editor: the level was NOT saved to " + savedFile(2, 3).string()), 1u);
  ASSERT_EQ(openedLevelDialog(), d) << "still open";
  EXPECT_EQ(currentState(), STATE_DIALOG);
  ASSERT_TRUE(d->message);
  EXPECT_NE(d->message->textDrawer()->text().find("NOT saved"), std::string::npos);
  EXPECT_EQ(editorEpisodeIndex(), 2);
  EXPECT_EQ(editorLevelIndex(), 3);
  // Once it can be written, OK writes it.
  clickButton(*d->okButton);
  EXPECT_EQ(openedLevelDialog(), nullptr);
  EXPECT_NE(readAll(savedFile(2, 3)), before);
}

TEST_F(LevelDialogsTest, LoadingNumbersWithoutAFileKeepsTheLevelAndTheGamesNumbers) {
  Node* level = open();
  object(*level, {300, 300});
  GameArbiter::_setGameEpisodeIndex(4);
  GameArbiter::_setGameLevelIndex(5);
  EditorLevelDialog* d = openDialog(LevelDialogKind::Load);
  setNumbers(*d, 77, 1);
  LogCapture log;
  clickButton(*d->okButton);
  steps(1);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_EQ(level->childCount(), 1u);
  EXPECT_EQ(GameArbiter::getGameEpisodeIndex(), 4);
  EXPECT_EQ(GameArbiter::getGameLevelIndex(), 5);
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(openedLevelDialog(), nullptr);
  EXPECT_EQ(log.count("Editor: cannot load data/level/level_77-1.dat: there is no such file"), 1u);
  EXPECT_NE(editorNoticeText().find("level_77-1.dat"), std::string::npos);
}

}  // namespace
}  // namespace quop::testing
