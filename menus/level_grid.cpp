// The level grid: one world's tiles on the level layer under the world-name bar, with the key
// counter; the coin and key unlocks of its locked tiles; its show and hide.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/services/analytics.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "level/level_specials.h"
#include "menus/selection_internal.h"
#include "menus/selection_tables.h"
#include "menus/selection_tiles.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/labels.h"
#include "ui/swipe_pager.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop::selection {
namespace {

constexpr Color kWhite{1, 1, 1, 1};

void showMessage(const std::string& text, const std::string& ok = "OK") {
  std::make_shared<CommonDialog>(text, ok)->go();
}

// A world without a known count has 0 levels, which makes the grid loop do nothing and sends
// animateLevelLayerIn to world 1.
int levelCount(int world) { return GameArbiter::getEpisodeLevelCount(world).value_or(0); }

// Levels count from 1 and the vector from 0, so level 1 is tiles[0]. Anything outside the built
// grid gives null.
std::shared_ptr<LevelButton> tileAt(int level) {
  auto& tiles = selectionState().levelButtons;
  if (level < 1 || level > static_cast<int>(tiles.size())) return nullptr;
  return tiles[level - 1];
}

// Runs when the player confirms the dialog. The grid may have been rebuilt or purged by then, so
// the tile comes as a weak pointer and is tested before each use.
void buyLevel(const std::weak_ptr<LevelButton>& weak, int world, int level) {
  auto tile = weak.lock();
  const int price = LevelButton::getPrice(world, level);
  // The coins are counted on confirmation, not when the question opens: a player who is short sees
  // the price first and then this refusal, with nothing unlocked.
  if (getCoinCount() < price) {
    showMessage("Not enough coins.\nYou can get more coins\nfrom the levels.");
    return;
  }
  AudioManager::play("UI_level_unlocked");
  // With its tile gone, the level is still unlocked through the progress call; just the change of
  // look is skipped.
  if (tile && tile->node()) {
    tile->unlockNormalLevel(world, level);
  } else {
    unlockLevel(world, level);
  }
  persistSaveData();
  logInfo("Level selection: level ", world, "-", level, " bought for ", price, " coins");
  // The tile now counts as open, so this pass writes the stars and number that locked tiles go
  // without.
  refreshEpisodeLevelPage();
  if (tile && tile->node()) {
    const Vec2 p = tile->getPos();
    tile->setPos(p.x + 3, p.y);
  }
  showMessage("Congratulations!\nLevel unlocked.");
  analytics().logEvent("Buy_Level", {std::to_string(world), std::to_string(level)});
}

// The click handler is chosen when the tile is made, so the lock is tested again at each click: a
// tile opened since then starts its level instead of being sold again.
void onCoinLockedTile(const std::weak_ptr<LevelButton>& weak, int world, int level) {
  director().actions().suppressAll();
  auto tile = weak.lock();
  if (!tile) return;
  if (!tile->isLocked()) {
    startLevelOf(level);
    return;
  }
  analytics().logEvent("TryTo_Buy_Level", {std::to_string(world), std::to_string(level)});
  auto dialog = std::make_shared<CommonDialog>(
      "Do you want to unlock\nlevel " + std::to_string(level) + " by " +
          std::to_string(LevelButton::getPrice(world, level)) + " coins?",
      "YES", std::string("NO"), true);
  dialog->setConfirmHandler([weak, world, level] { buyLevel(weak, world, level); });
  dialog->go();
}

// Works like the coin tile, but the key count is checked before the question, so a player without
// keys never sees the dialog.
void onKeyLockedTile(const std::weak_ptr<LevelButton>& weak, int world, int level) {
  director().actions().suppressAll();
  auto tile = weak.lock();
  if (!tile) return;
  if (!tile->isLocked()) {
    startLevelOf(level);
    return;
  }
  AudioManager::play("UI_level_locked");
  if (getKeyCount() <= 0) {
    showMessage("You need a key at least.\nYou can get keys\nfrom game or store.");
    return;
  }
  // Extra levels follow the 20 normal ones and are shown from 1: level 21 of world 2 reads "EX
  // 2-1".
  auto dialog =
      std::make_shared<CommonDialog>("Do you want to unlock\nlevel EX " + std::to_string(world) +
                                         "-" + std::to_string(level - 20) + " by ONE key?",
                                     "YES", std::string("NO"));
  dialog->setConfirmHandler([weak, world, level] {
    auto t = weak.lock();
    AudioManager::play("UI_level_unlocked");
    if (t && t->node()) t->unlock(world, level);
    logInfo("Level selection: extra level ", world, "-", level, " opened with a key");
    refreshEpisodeLevelPage();
    showMessage("Congratulations!\nLevel unlocked.");
  });
  dialog->go();
}

ClickHandler tileClick(TileKind kind, const std::shared_ptr<LevelButton>& tile, int world,
                       int level) {
  // The handler is stored in the tile itself. A shared pointer in it would make the tile own
  // itself and never be freed.
  std::weak_ptr<LevelButton> weak = tile;
  switch (kind) {
    case TileKind::CoinLocked:
      return [weak, world, level] {
        onCoinLockedTile(weak, world, level);
        return true;
      };
    case TileKind::KeyLocked:
      return [weak, world, level] {
        onKeyLockedTile(weak, world, level);
        return true;
      };
    default:
      // Captures the level alone; startLevelOf takes the world from currentEpisode at the time of
      // the click.
      return [level] {
        startLevelOf(level);
        return true;
      };
  }
}

// Stars and number of an open tile.
void writeTile(LevelButton& tile, int world, int level) {
  // The count is capped at 3, so a larger stored count still shows three.
  tile.setCollectionCount(std::min(getCollectableCount(world, level), 3));
  // Level 20 shows 20, level 21 shows 1.
  tile.setIndexText(level <= 20 ? level : level - 20, kWhite);
}

void writeKeysAndName(int world) {
  LevelSelectionUI* ui = selectionState().ui.get();
  if (!ui) return;
  if (ui->keyText2) ui->keyText2->setText(std::to_string(getKeyCount()), kWhite, TEXT_ALIGN_RIGHT);
  if (ui->episodeNameBarText)
    if (auto thumb = episodeThumb(world))
      ui->episodeNameBarText->setText(thumb->name, kWhite, TEXT_ALIGN_CENTRE);
}

void move(std::vector<ExecutionPtr>& seq, UIWidget& w, double duration, Vec2 to) {
  seq.push_back(std::make_unique<MoveToExecution>(w.gameObject(), duration, to.x, to.y));
}

// The resting place of the name bar when hidden: 35 units past the edge, as a fraction of a
// 720-high layout on the two iPhone sizes and of a 768-high one elsewhere.
double hiddenBarY() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_IPHONE_960 || res == RES_IPHONE_480 ? -35.0 / 720 : -35.0 / 768;
}

}  // namespace

// The world is not passed in, so currentEpisode must already name the grid on show.
void startLevelOf(int level) {
  AudioManager::play("UI_click");
  director().actions().suppressAll();
  logInfo("Level selection: starts level ", selectionState().currentEpisode, "-", level);
  startLevel(selectionState().currentEpisode, level, doHudBeforeCameratour, doHudAfterCameratour);
}

// Builds the tiles of a world in level order, so that levelButtons[i - 1] is level i, as tileAt
// expects. Does nothing without a screen or its level layer.
void createEpisodeLevels(int world) {
  LevelSelectionState& s = selectionState();
  if (!s.ui || !s.ui->levelLayer) return;
  destroyEpisodeLevels();
  // Gives this grid a new number, by which a hide still in progress knows that the tiles are no
  // longer the ones it was to remove.
  ++s.gridGeneration;
  for (int i = 1; i <= levelCount(world); ++i) {
    const TileKind kind = levelTileKind(world, i, allClearVersion);
    const bool locked = tileLocked(kind);
    auto tile = std::make_shared<LevelButton>(tileDescFile(kind), locked, levelSpecials(world, i),
                                              world, i);
    // Set after construction because the handler needs a weak pointer to the finished tile.
    tile->clickHandler = tileClick(kind, tile, world, i);
    const Vec2 slot = levelSlot(i, locked);
    tile->setPos(UDIM(slot.x, slot.y));
    if (locked) tile->setCursorOffset(3.0 / 1024, 0);
    UIManager::addWidget(tile, s.ui->levelLayer->node());
    s.levelButtons.push_back(tile);
  }
  s.curEpisodeIndex = world;
}

void destroyEpisodeLevels() {
  LevelSelectionState& s = selectionState();
  if (s.levelButtons.empty()) return;
  // currentEpisode may already be the next world, since animateLevelLayerIn sets it before the
  // grid is rebuilt. If 30 tiles stand and the new world has 25 levels, n is at most 25 and the
  // second loop removes the rest.
  const int n = std::min(
      {levelCount(s.currentEpisode), levelButtonMaxCount, static_cast<int>(s.levelButtons.size())});
  Node* layer = s.ui && s.ui->levelLayer ? s.ui->levelLayer->node() : nullptr;
  for (int i = 0; i < n; ++i)
    if (s.levelButtons[i]) UIManager::removeWidgetPurge(*s.levelButtons[i], layer);
  // Tiles beyond the count (a grid built for another world) go too: none may outlive it.
  for (size_t i = n; i < s.levelButtons.size(); ++i)
    if (s.levelButtons[i]) UIManager::removeWidgetPurge(*s.levelButtons[i], layer);
  s.levelButtons.clear();
}

// Rewrites the open tiles, the key count and the world's name from the save. Locks are left as
// they are; opening tiles after a cloud merge is the work of refreshEpisodeLevelPageOnICloud.
void refreshEpisodeLevelPage() {
  LevelSelectionState& s = selectionState();
  const int world = s.currentEpisode;
  for (int i = 1; i <= static_cast<int>(s.levelButtons.size()); ++i) {
    auto tile = tileAt(i);
    if (!tile) continue;
    if (!tile->isLocked()) writeTile(*tile, world, i);
    tile->setVisible(true);
  }
  writeKeysAndName(world);
}

void refreshEpisodeLevelPageOnICloud() {
  LevelSelectionState& s = selectionState();
  const int world = s.currentEpisode;
  for (int i = 1; i <= static_cast<int>(s.levelButtons.size()); ++i) {
    auto tile = tileAt(i);
    if (!tile) continue;
    if (tile->isLocked()) {
      // A lock the merged copy opened: the open look, with no charge and no save.
      if (i <= 20 && !isLevelLocked(world, i)) tile->unlockNormalAppearance(world, i);
      if (i > 20 && !isExtraLevelLocked(world, i)) tile->unlockAppearance(world, i);
    }
    // The lock is asked about again, because the step above may just have opened the tile; its
    // stars and number are then written in the same pass.
    if (!tile->isLocked()) writeTile(*tile, world, i);
    tile->setVisible(true);
  }
  writeKeysAndName(world);
}

// The same pair is given twice, so whichever of the two the stack runs, the grid is built again
// for the captured world, even if currentEpisode changed in between.
void pushLevelGrid(int world) {
  auto open = [world](std::optional<int> prev) {
    selectionState().currentEpisode = world;
    animateLevelLayerIn(world, prev);
  };
  auto close = [](std::optional<int> next) { animateLevelLayerOut(next); };
  UIStack::push(MS_SELECT_LEVEL, open, close, open, close);
}

// Picks the world, builds and fills its grid, then queues the movement. The tiles are complete
// before the layer starts to move.
void animateLevelLayerIn(std::optional<int> episodeIndex, std::optional<int> prevState) {
  LevelSelectionState& s = selectionState();
  if (!s.ui) {
    logWarning("Level selection: no screen to show a level grid on");
    return;
  }
  // No argument means the world opened last. Before any grid was opened that is 0, and a world
  // without levels is replaced by world 1 below.
  int world = episodeIndex.value_or(s.currentEpisode);
  if (levelCount(world) == 0) {
    logWarning("Level selection: no world ", world, " to show; world 1 instead");
    world = 1;
  }
  // Must be set before refreshEpisodeLevelPage, which reads the world from here and not from an
  // argument.
  s.currentEpisode = world;
  logInfo("Level selection: grid of world ", world, " shows");
  LevelSelectionUI& ui = *s.ui;
  ui.swipeLayer->enable(false);
  ui.backButton->enable(false);
  createEpisodeLevels(world);
  refreshEpisodeLevelPage();
  initLvOUYAController();

  std::vector<ExecutionPtr> seq;
  // The layer overshoots to 0.026, swings back to -0.013 and settles at 0, taking 0.3, 0.2 and
  // 0.1. The name bar is in the same sequence, so it comes in after the layer rests.
  move(seq, *ui.levelLayer, 0.3, UDIM(0, 0.026));
  move(seq, *ui.levelLayer, 0.2, UDIM(0, -0.013));
  move(seq, *ui.levelLayer, 0.1, UDIM(0, 0));
  move(seq, *ui.episodeNameBar, 0.3, UDIM(500.0 / 1024, 28.0 / 768));
  std::vector<ExecutionPtr> all;
  all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  // Coming from the world cards the back button already stands in place; from elsewhere it drops
  // in beside the grid with the same bounce.
  if (prevState != MS_SELECT_EPISODE) {
    std::vector<ExecutionPtr> drop;
    move(drop, *ui.backButton, 0.3, UDIM(88.0 / 1024, 686.0 / 768));
    move(drop, *ui.backButton, 0.2, UDIM(88.0 / 1024, 626.0 / 768));
    move(drop, *ui.backButton, 0.1, UDIM(88.0 / 1024, 656.0 / 768));
    all.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(drop)));
  }
  all.push_back(std::make_unique<CallbackExecution>(nullptr, ui.backButton->guarded([] {
    // The screen is looked up when the callback runs, not captured, so one destroyed in the
    // meantime is seen as null.
    if (auto* u = selectionState().ui.get()) u->backButton->enable(true);
  })));
  director().actions().push(std::make_unique<ConcurrentExecution>(nullptr, std::move(all)));
}

void animateLevelLayerOut(std::optional<int> nextState) {
  LevelSelectionState& s = selectionState();
  // Comes before the test for the screen, so the key handling goes even when there is nothing left
  // to animate.
  removeGridKeys();
  if (!s.ui) return;
  LevelSelectionUI& ui = *s.ui;
  ui.swipeLayer->enable(false);
  ui.backButton->enable(false);
  std::vector<ExecutionPtr> seq;
  // The entrance in reverse: the short steps first, then the long one to -1, a full screen away.
  // The name bar leaves after the layer.
  move(seq, *ui.levelLayer, 0.1, UDIM(0, -0.026));
  move(seq, *ui.levelLayer, 0.2, UDIM(0, 0.013));
  move(seq, *ui.levelLayer, 0.3, UDIM(0, -1));
  move(seq, *ui.episodeNameBar, 0.3, UDIM(500.0 / 1024, hiddenBarY()));
  std::vector<ExecutionPtr> both;
  both.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
  // The button stays where it is when the world cards come next, as they use it too.
  if (nextState != MS_SELECT_EPISODE) {
    std::vector<ExecutionPtr> lift;
    move(lift, *ui.backButton, 0.1, UDIM(88.0 / 1024, 656.0 / 768));
    move(lift, *ui.backButton, 0.2, UDIM(88.0 / 1024, 626.0 / 768));
    move(lift, *ui.backButton, 0.3, UDIM(88.0 / 1024, -100.0 / 768));
    both.push_back(std::make_unique<SequenceExecution>(nullptr, std::move(lift)));
  }
  // Only the tiles this hide took away: a grid built again meanwhile stays.
  const int generation = s.gridGeneration;
  std::vector<ExecutionPtr> steps;
  steps.push_back(std::make_unique<ConcurrentExecution>(nullptr, std::move(both)));
  // Last in the sequence, so the tiles stay on the layer until it has moved out of sight.
  steps.push_back(std::make_unique<CallbackExecution>(nullptr, [generation] {
    if (selectionState().gridGeneration == generation) destroyEpisodeLevels();
  }));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(steps)));
}

}  // namespace quop::selection
