// The editor's load and save dialogs: an episode and a level number (whole numbers from 0,
// shared by both dialogs for the whole run), OK and Cancel. Load reads
// "data/level/level_<episode>-<level>.dat" into the editor; Save writes the level being edited
// there (in the documents folder, read ahead of the data tree).
#pragma once

#include <memory>
#include <string>

#include "ui/widget.h"

namespace quop {

class Button;
class Label;
class ParamInput;

inline constexpr double DIALOG_WIDTH = 480;
inline constexpr double DIALOG_HEIGHT = 240;

// The level file of two numbers; the numbers are never below 0.
std::string editorLevelFileName(int episode, int level);
// The numbers the dialogs show (0 and 0 at start).
int editorEpisodeIndex();
int editorLevelIndex();

class EditorLevelDialog : public UIWidget {
 public:
  std::shared_ptr<Button> okButton;
  std::shared_ptr<Button> cancelButton;
  std::shared_ptr<ParamInput> input;         // "Level: " and the number
  std::shared_ptr<ParamInput> inputEpisode;  // "Episode: " and the number
  // What went wrong with the last OK, in red at the top of the box; empty until then.
  std::shared_ptr<Label> message;
  // Removes and frees the widgets, then the node.
  void cleanup() override;

 protected:
  EditorLevelDialog();
  // The dialog leaves the screen and the editor is free again.
  void close();
  void showMessage(const std::string& text);
};

class EditorLoadUI : public EditorLevelDialog {
 public:
  EditorLoadUI();
};

class EditorSaveUI : public EditorLevelDialog {
 public:
  EditorSaveUI();
};

enum class LevelDialogKind { Load, Save };
// Adds a new dialog of that kind to the heads-up layer; STATE_DIALOG.
void openLevelDialog(LevelDialogKind kind);
// The dialog on screen, or null.
EditorLevelDialog* openedLevelDialog();

// What the dialogs' OK does, without the dialog. Load: the file of the numbers becomes the
// level being edited and the level runtime counts it as that level; false (a log line saying
// why, the level kept) when it cannot be read. Save: the level being edited, without a
// selection frame, replaces the file; false (a log line with the path) when it cannot be
// written, the old file then unchanged.
bool loadEditorLevel(int episode, int level);
bool saveEditorLevel(int episode, int level);

}  // namespace quop
