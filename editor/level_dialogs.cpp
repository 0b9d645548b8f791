/*
 * Runs the editor's load and save dialogs and the file work behind them. openLevelDialog builds a
 * dialog, records it in the state and switches the editor to STATE_DIALOG; close() drops the
 * record and returns to STATE_FREE. The base constructor lays out the box, the number inputs and a
 * working cancel button, and each derived constructor adds the OK handler that calls
 * loadEditorLevel or saveEditorLevel. The numbers live in the state and not in a dialog, so the
 * next dialog opens with the last ones.
 */
#include "editor/level_dialogs.h"

#include <algorithm>
#include <functional>

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/editor_notice.h"
#include "editor/editor_scene.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "editor/undo.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/editor_object.h"
#include "level/game_arbiter.h"
#include "level/level_designer.h"
#include "persist/persist_files.h"
#include "persist/pluto_persist.h"
#include "ui/button.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct State {
  // Shared by both dialogs and kept for the whole run.
  int episodeIndex = 0;
  int levelIndex = 0;
  std::shared_ptr<EditorLevelDialog> dialog;
};
State& state() { return resettableState<State>("editor.levelDialogs"); }

Vec2 boxCorner() {
  const DisplayConstants& d = displayConstants();
  return {(d.SCREEN_WIDTH - DIALOG_WIDTH) / 2, (d.SCREEN_HEIGHT - DIALOG_HEIGHT) / 2};
}

std::string episodeText() { return "Episode: " + std::to_string(state().episodeIndex); }
std::string levelText() { return "Level: " + std::to_string(state().levelIndex); }

// One of the two numbers: the up arrow adds 1 without a bound, the down arrow stops at 0.
std::shared_ptr<ParamInput> makeSpinner(int State::*number, std::string (*text)(), double x,
                                        double y) {
  auto in = std::make_shared<ParamInput>(text(), "up_arrow.yaml", "down_arrow.yaml");
  in->setPos(x, y);
  // A plain pointer, since the input itself stores the handlers: a shared one would make it keep
  // itself alive.
  ParamInput* raw = in.get();
  in->setUpButtonHandler([raw, number, text] {
    ++(state().*number);
    raw->setText(text());
  });
  in->setDownButtonHandler([raw, number, text] {
    state().*number = std::max(0, state().*number - 1);
    raw->setText(text());
  });
  return in;
}

// Every receiver of a loaded tree answers the editor's clicks, whatever the file stored.
void installEditorMouseHandler(Node& node) {
  if (GameObject* go = node.gameObject())
    if (auto* r = go->get<EventReceiver>()) r->mouseHandler = tileObjectMouseHandler();
  // The walk goes on below nodes that have no game object or no receiver themselves.
  for (const auto& c : node.children()) installEditorMouseHandler(*c);
}

}  // namespace

// Negative numbers count as 0, so (-1, 3) names level_0-3.dat in the level folder.
std::string editorLevelFileName(int episode, int level) {
  return std::string(LEVEL_FOLDER) + "level_" + std::to_string(std::max(0, episode)) + "-" +
         std::to_string(std::max(0, level)) + ".dat";
}

int editorEpisodeIndex() { return state().episodeIndex; }
int editorLevelIndex() { return state().levelIndex; }

EditorLevelDialog::EditorLevelDialog() {
  const Vec2 b = boxCorner();
  UserComponent* bg = addUserComponent(*gameObject(), EDITOR_DIALOGBG_TYPE);
  bg->setRenderFunction([b](UserComponent&, RenderContext& ctx) {
    ctx.fillRect(b.x, b.y, b.x + DIALOG_WIDTH, b.y + DIALOG_HEIGHT, Color{});
  });
  const double centre = displayConstants().SCREEN_WIDTH / 2.0;
  okButton = std::make_shared<Button>(std::nullopt, "ok.yaml");
  okButton->setPos(b.x + 50, b.y + 190);
  cancelButton = std::make_shared<Button>(std::nullopt, "cancel.yaml");
  cancelButton->setPos(b.x + 330, b.y + 190);
  cancelButton->clickHandler = [this] {
    close();
    return true;
  };
  inputEpisode = makeSpinner(&State::episodeIndex, episodeText, centre - 150, b.y + 120);
  input = makeSpinner(&State::levelIndex, levelText, centre + 50, b.y + 120);
  for (const std::shared_ptr<UIWidget>& w : std::initializer_list<std::shared_ptr<UIWidget>>{
           okButton, cancelButton, input, inputEpisode}) {
    UIManager::addWidget(w, node());
    w->liftZ();
  }
}

void EditorLevelDialog::cleanup() {
  // The message is null until showMessage is first called, hence the test. The inner widgets are
  // removed from node() before the base class cleans up.
  for (const std::shared_ptr<UIWidget>& w : std::initializer_list<std::shared_ptr<UIWidget>>{
           message, okButton, cancelButton, input, inputEpisode})
    if (w) UIManager::removeWidgetPurge(*w, node());
  UIWidget::cleanup();
}

void EditorLevelDialog::close() {
  State& s = state();
  // This copy keeps the dialog alive when the state lets go of it, because the click handler that
  // called close() belongs to one of its buttons and is still running. A dialog that is not the
  // recorded one leaves the record alone.
  std::shared_ptr<EditorLevelDialog> self = s.dialog;
  if (self.get() == this) {
    s.dialog.reset();
    keepRecordUntilStepEnd(self);  // closed from inside its own button's click
  }
  UIManager::removeWidgetPurge(*this);
  setCurrentState(STATE_FREE);
}

void EditorLevelDialog::showMessage(const std::string& text) {
  // Made at the first message and reused after that, so a second failure replaces the text instead
  // of stacking labels.
  if (!message) {
    message = std::make_shared<Label>();
    const Vec2 b = boxCorner();
    message->setPos(b.x + 16, b.y + 16);
    UIManager::addWidget(message, node());
    message->liftZ();
  }
  message->setText(text, LABEL_RED);
}

EditorLoadUI::EditorLoadUI() {
  okButton->clickHandler = [this] {
    // The dialog goes before the level is swapped. The numbers come from the state, so nothing of
    // the closed dialog is needed.
    close();
    loadEditorLevel(state().episodeIndex, state().levelIndex);
    return true;
  };
}

EditorSaveUI::EditorSaveUI() {
  okButton->clickHandler = [this] {
    const int e = state().episodeIndex, l = state().levelIndex;
    // Unlike loading, saving closes the dialog only on success; a failure leaves it open with the
    // message.
    if (saveEditorLevel(e, l)) {
      close();
      showEditorNotice("Saved " + persistWritePath(editorLevelFileName(e, l)).string());
    } else {
      // The numbers stay for another try.
      showMessage("NOT saved: " + editorLevelFileName(e, l) + " cannot be written");
    }
    return true;
  };
}

void openLevelDialog(LevelDialogKind kind) {
  State& s = state();
  // Only one dialog is recorded at a time. One still open is removed without close(), as the
  // editor goes straight on to STATE_DIALOG below.
  if (s.dialog) UIManager::removeWidgetPurge(*s.dialog);
  if (kind == LevelDialogKind::Load)
    s.dialog = std::make_shared<EditorLoadUI>();
  else
    s.dialog = std::make_shared<EditorSaveUI>();
  UIManager::addWidget(s.dialog);
  setCurrentState(STATE_DIALOG);
}

EditorLevelDialog* openedLevelDialog() { return state().dialog.get(); }

bool loadEditorLevel(int episode, int level) {
  // The selection and the undo steps are emptied before the file is read, so they are gone after a
  // failed load too.
  EditorSelection::set(nullptr);
  UndoProvider::clear();
  const std::string file = editorLevelFileName(episode, level);
  LoadedImage image = PlutoPersist::load({}, file);
  if (!image.node) {
    // A missing file gets a fixed text; otherwise the loader's own error is shown, or "it cannot
    // be read" when it gave none.
    const std::string why = image.status == LoadStatus::Missing ? "there is no such file"
                            : image.error.empty()               ? "it cannot be read"
                                                                : image.error;
    logError("Editor: cannot load ", file, ": ", why, "; the level being edited stays");
    showEditorNotice("Cannot load " + file + ": " + why);
    setCurrentState(STATE_FREE);
    return false;
  }
  std::unique_ptr<Node> loaded = std::move(image.node);
  // The new tree is made ready while still detached, and replaceLevel then takes it over. The
  // arbiter gets the new numbers only after that, so a failed load leaves them alone.
  prepareEditorNode(*loaded);
  installEditorMouseHandler(*loaded);
  LevelDesigner::replaceLevel(std::move(loaded));
  GameArbiter::_setGameLevelIndex(level);
  GameArbiter::_setGameEpisodeIndex(episode);
  setCurrentState(STATE_FREE);
  return true;
}

bool saveEditorLevel(int episode, int level) {
  // A click on an object around the dialog may have selected it: no frame in the file.
  EditorSelection::set(nullptr);
  UndoProvider::clear();
  Node* current = LevelDesigner::getCurrentLevel();
  const std::string file = editorLevelFileName(episode, level);
  // Without a level no file is written, and the false result makes the save dialog stay open with
  // its message.
  if (!current) {
    logError("Editor: no level to save to ", file);
    return false;
  }
  logInfo("Current level: ", current->describe());
  if (PlutoPersist::save({}, Value(current), file)) return true;
  logError("Editor: the level was NOT saved to ", persistWritePath(file).string(),
           " (the lines above say why); the file there is unchanged");
  return false;
}

}  // namespace quop
