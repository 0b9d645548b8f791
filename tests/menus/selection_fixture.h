// World and level selection's tests: the real game from its start-up to the title, on a save
// record prepared before it starts, then driven with keys and clicks as a player drives it.
#pragma once

#include <functional>
#include <string>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/scene/keys.h"
#include "menus/level_selection.h"
#include "menus/selection_internal.h"
#include "menus/selection_tables.h"
#include "menus/selection_tiles.h"
#include "persist/economy.h"
#include "persist/generic_item.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "tests/menus/title_fixture.h"
#include "ui/animation_widget.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/swipe_pager.h"

namespace quop::testing {

class SelectionTest : public TitleTest {
 protected:
  // Writes the save file the game will start from: a fresh record changed by `change`.
  void prepareSave(const std::function<void()>& change) {
    restoreSaveData();
    change();
    persistSaveData(false);
  }
  // A record on which the first intro was seen (the title then opens world selection).
  static void introSeen() { markEpisodeCutscenePlayed(1, true); }
  static void introsSeen() {
    for (int e : {1, 2, 3, 4, CHRISTMAS_EPISODE_INDEX}) markEpisodeCutscenePlayed(e, true);
  }
  // The game up to the title, then Enter: world selection at rest.
  void startOnCarousel() {
    startGame();
    tapKey(KEY_ENTER);
    settle();
  }
  // ... and Enter again: world 1's grid at rest.
  void startOnGrid() {
    startOnCarousel();
    tapKey(KEY_ENTER);
    settle();
  }

  static selection::LevelSelectionState& state() { return selection::selectionState(); }
  static LevelButton& tile(int level) { return *state().levelButtons.at(level - 1); }
  // Where a tile's centre is on the 1024 x 768 screen while the grid shows.
  static Vec2 tileCentre(int level) {
    const Vec2 p = tile(level).getPos();
    return {p.x + 84, p.y + 42};
  }
  // The centre of world card i's slot while it is centred.
  static Vec2 centredCard() { return {318 + 194, 196 + 190}; }

  static void forEachWidget(const std::function<void(const UIRecordPtr&)>& f) {
    std::vector<const Node*> open = {&director().hud()};
    while (!open.empty()) {
      const Node* at = open.back();
      open.pop_back();
      if (auto r = UIManager::registeredWidget(at)) f(r);
      for (const auto& c : at->children()) open.push_back(c.get());
    }
  }
  static std::shared_ptr<CommonDialog> openDialog() {
    std::shared_ptr<CommonDialog> found;
    forEachWidget([&](const UIRecordPtr& r) {
      if (auto d = std::dynamic_pointer_cast<CommonDialog>(r))
        if (d->node()) found = d;
    });
    return found;
  }
  // The dialog now open (its frame's text), or "" when none.
  static std::string dialogText() {
    auto d = openDialog();
    return d && d->textLabel ? d->textLabel->getCaption() : "";
  }
  // OK (or YES) of the open dialog by key, once its pop-in is over.
  void confirmDialog() {
    stepN(20);
    auto d = openDialog();
    ASSERT_TRUE(d) << "no dialog";
    if (d->cancelButton) tapKey(KEY_LEFT);  // the focus starts on NO
    tapKey(KEY_ENTER);
    stepN(2);
  }
  // NO by key: the focus starts on cancel.
  void cancelDialog() {
    stepN(20);
    key(EventType::KeyUp, KEY_BACKSPACE);
    stepN(2);
  }

  static bool cursorShown(const UIWidget& w) {
    return w.cursor && w.cursor->bitmapSource() && w.cursor->bitmapSource()->currentFrame() >= 0;
  }
  // The focused card or tile: the one whose cursor shows (0 for none, -1 for several).
  static int shownCursor(const std::vector<std::shared_ptr<UIWidget>>& ws) {
    int found = 0;
    for (size_t i = 0; i < ws.size(); ++i)
      if (cursorShown(*ws[i])) found = found ? -1 : static_cast<int>(i) + 1;
    return found;
  }
  static int focusedCard() {
    std::vector<std::shared_ptr<UIWidget>> ws;
    for (int i = 1; i <= 4; ++i) ws.push_back(state().episodeList[i]);
    return shownCursor(ws);
  }
  static int focusedTile() {
    std::vector<std::shared_ptr<UIWidget>> ws(state().levelButtons.begin(),
                                              state().levelButtons.end());
    return shownCursor(ws);
  }

  // The save record as the file holds it now.
  static TablePtr savedRecord() {
    restoreSaveData();
    return SaveData();
  }
};

}  // namespace quop::testing
