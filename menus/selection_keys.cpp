// The key maps of world selection and of the level grid: the carousel's direction steps
// (dropped while it slides from one), confirm, back, replay and shop; the grid's held
// directions with their growing repeat on the key controller, confirm, back and shop.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/field.h"
#include "engine/scene/keys.h"
#include "engine/scene/user_component.h"
#include "engine/services/analytics.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "menus/menu_names.h"
#include "menus/selection_internal.h"
#include "menus/selection_tables.h"
#include "menus/selection_tiles.h"
#include "persist/progress.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/swipe_pager.h"

namespace quop::selection {
namespace {

// L is the eleventh letter after A; this counts on the letter key codes being consecutive.
constexpr int KEY_L = KEY_A + 11;

// The repeat record on the key controller's user component.
inline constexpr Field<bool> MOVING{"moving"};
// The step in tiles for the direction pressed last: -1, 1, -5 or 5.
inline constexpr Field<int> OFFSET{"offset"};
// TIMER grows while a direction is held, and a step is due once it passes ACTION_TIME, which a
// completed step then moves further ahead. Both are reset to 0 together so that they stay
// comparable.
inline constexpr Field<double> TIMER{"timer"};
inline constexpr Field<double> ACTION_TIME{"actionTime"};

// Where no key controller exists (touch devices) the flags live here instead.
TablePtr& fallbackRecord() {
  static TablePtr t = Table::make();
  return t;
}

// The key handler must write to the table that lvControllerUpdate reads, which is the controller
// component's extra data. A controller without a user component falls through to the fallback as
// well.
TablePtr repeatRecord() {
  if (auto c = GetOuyaController())
    if (UserComponent* u = c->userScript()) return u->extraData();
  return fallbackRecord();
}

bool isKey(int code, std::initializer_list<int> keys) {
  return std::find(keys.begin(), keys.end(), code) != keys.end();
}

bool isLeft(int k) { return isKey(k, {OUYA_KEY_LEFT, KEY_LEFT}); }
bool isRight(int k) { return isKey(k, {OUYA_KEY_RIGHT, KEY_RIGHT}); }
bool isUp(int k) { return isKey(k, {OUYA_KEY_UP, KEY_UP}); }
bool isDown(int k) { return isKey(k, {OUYA_KEY_DOWN, KEY_DOWN}); }
bool isConfirm(int k) { return isKey(k, {OUYA_KEY_O, KEY_ENTER}); }
bool isShop(int k) { return isKey(k, {OUYA_KEY_R2, KEY_L}); }

void openShop(const char* from) {
  enterShop();
  analytics().logEvent("EnterShop", {from, ""});
}

void pressBack() {
  if (auto* ui = selectionState().ui.get())
    if (ui->backButton) ui->backButton->press();
}

bool worldOpen(int world) { return isEpisodeUnlocked(world) || allClearVersion; }

// Worlds 2 to 4, when open with their cutscene unplayed, go to the cutscene instead of the card. A
// locked world fails this test and gets its card's press, so the key does there what a press of
// the locked card does.
void confirmWorld(int world) {
  LevelSelectionState& s = selectionState();
  if (worldOpen(world) && !isEpisodeCutscenePlayed(world)) {
    if (world >= 2 && world <= 4) replaceWithCutScene(world);
    return;
  }
  if (s.episodeList[world]) s.episodeList[world]->press();
}

// Unlike confirmWorld, this leaves a locked world alone and does not ask whether the cutscene was
// played.
void replayWorld(int world) {
  if (!worldOpen(world)) return;
  if (world == 1)
    replaceWithCutScene1ToTitle();
  else
    replaceWithCutScene(world, true);
}

// A Left (-1) or Right (+1) press on the carousel.
void stepWorld(int step) {
  LevelSelectionState& s = selectionState();
  // There is no wrap-around: Right on card 4 gives 5 and is dropped before the sound or any change
  // of state.
  const int next = s.curEpisodeIdx + step;
  if (next < 1 || next > episodeCount) return;
  s.curEpisodeIdx = next;
  AudioManager::play("UI_click");
  EpisodeLayer& layer = *s.ui->episodeLayer;
  const int current = layer.getCurrentEpisodeButtonIndex();
  // When the layer already stands on the target card, only the cursor index changes and nothing
  // slides.
  if (current != next) {
    const double dx = UDIM(episodeButtonSpace, 0).x;
    const double x = layer.getPos().x;
    // A higher card comes into place by moving the layer left by one card spacing, 488/1024 of the
    // design width: from card 2 to card 3 the target is x - dx.
    layer.compensate(current < next ? x - dx : x + dx, 0.15);
    layer.setCurrentEpisodeButtonIndex(next);
    // The slide starts at the next update; until then a key would step from the old x.
    s.slideStarting = true;
    director().actions().push(std::make_unique<CallbackExecution>(
        nullptr, [] { selectionState().slideStarting = false; }));
  }
}

// Counts the levels of curEpisodeIndex, the grid's world, not of curEpisodeIdx, the card under the
// key cursor. An unknown count becomes 0, which puts every tile out of range.
int gridLevelCount() {
  return GameArbiter::getEpisodeLevelCount(selectionState().curEpisodeIndex).value_or(0);
}

// The timer advances by one fixed interval per call, not by measured time.
void runRepeat(UserComponent& c) { lvControllerUpdate(c, FIXED_UPDATE_INTERVAL); }

// The static makes the definition happen once; later grids reuse the same pointer.
const Function* repeatFunction() {
  static const Function* f = defineBoundFunction("menus.lvControllerUpdate", runRepeat);
  return f;
}

}  // namespace

// Clearing the token lets this run again, or before any key map was set, without removing a
// callback twice.
void removeCarouselKeys() {
  LevelSelectionState& s = selectionState();
  if (s.carouselKeys) RemoveEventCallback(s.carouselKeys);
  s.carouselKeys = {};
}

void removeGridKeys() {
  LevelSelectionState& s = selectionState();
  if (s.gridKeys) RemoveEventCallback(s.gridKeys);
  s.gridKeys = {};
}

void initOUYAController() {
  LevelSelectionState& s = selectionState();
  removeCarouselKeys();  // never two of ours on the stack
  s.carouselKeys = SetEventCallback(onControllerEvent);
  // The cursor starts on the card the carousel stands at; without a screen the old index stays.
  if (s.ui) s.curEpisodeIdx = s.ui->episodeLayer->getCurrentEpisodeButtonIndex();
  refreshMenu();
}

// Hides the cursor on all cards before showing one, so no caller has to remember the previous
// card.
void refreshMenu() {
  LevelSelectionState& s = selectionState();
  for (int i = 1; i <= episodeCount; ++i)
    if (s.episodeList[i]) s.episodeList[i]->showCursor(false);
  const int i = s.curEpisodeIdx;
  if (i >= 1 && i <= episodeCount && s.episodeList[i]) s.episodeList[i]->showCursor(true);
}

void onControllerEvent(const Event& e) {
  LevelSelectionState& s = selectionState();
  if (gameState() != GS_MAINTITLE || !s.ui) return;
  if (s.ui->episodeLayer->isInMoving() || s.slideStarting) return;  // dropped, not queued
  const int k = e.keycode;
  // The actions fire on release, the direction steps on press.
  if (e.type == EventType::KeyUp) {
    // Back is the pad's A, the letter A, or Backspace as everywhere else.
    if (isKey(k, {OUYA_KEY_A, KEY_A, KEY_BACKSPACE})) {
      pressBack();
    } else if (isConfirm(k)) {
      confirmWorld(s.curEpisodeIdx);
    } else if (k == OUYA_KEY_Y) {
      replayWorld(s.curEpisodeIdx);
    } else if (isShop(k)) {
      openShop("from select episode");
    }
  } else if (e.type == EventType::KeyDown && (isLeft(k) || isRight(k))) {
    stepWorld(isLeft(k) ? -1 : 1);
    refreshMenu();
  }
}

// Call this after the tiles are built, since the cursor goes to tile 1 at once; with no tiles no
// cursor is shown.
void initLvOUYAController() {
  LevelSelectionState& s = selectionState();
  removeGridKeys();
  s.gridKeys = SetEventCallback(onLvControllerEvent);
  if (auto c = GetOuyaController()) {
    if (UserComponent* u = c->userScript()) {
      // Cleared before the update function is set, so that no held time carries over from an
      // earlier grid.
      TIMER.set(u->extraData(), 0.0);
      ACTION_TIME.set(u->extraData(), 0.0);
      u->setUpdateFunction(repeatFunction());
    }
  }
  s.curLvBtnIdx = 1;
  refreshLevelMenu();
}

void refreshLevelMenu() {
  LevelSelectionState& s = selectionState();
  // Taking the smaller count keeps the indexes below inside levelButtons even when the tiles built
  // and the world's level count differ.
  const int n = std::min(gridLevelCount(), static_cast<int>(s.levelButtons.size()));
  for (int i = 1; i <= n; ++i)
    if (s.levelButtons[i - 1]) s.levelButtons[i - 1]->showCursor(false);
  if (s.curLvBtnIdx < 1 || s.curLvBtnIdx > n) return;
  LevelButton& tile = *s.levelButtons[s.curLvBtnIdx - 1];
  tile.showCursor(true);
  if (tile.cursor) tile.cursor->setZ(tile.getZ() + 1);
}

void onLvControllerEvent(const Event& e) {
  LevelSelectionState& s = selectionState();
  AudioManager::play("UI_click");
  if (gameState() != GS_MAINTITLE) return;
  const TablePtr r = repeatRecord();
  const int k = e.keycode;
  const bool direction = isLeft(k) || isRight(k) || isUp(k) || isDown(k);
  if (e.type == EventType::KeyDown && direction) {
    bool& flag = isLeft(k)    ? s.isLeftPressed
                 : isRight(k) ? s.isRightPressed
                 : isUp(k)    ? s.isUpPressed
                              : s.isDownPressed;
    flag = true;
    MOVING.set(r, true);
    // A row holds five tiles, so Up and Down step by 5: Down from tile 7 leads to 12. The move
    // itself is made later, by lvControllerUpdate.
    OFFSET.set(r, isLeft(k) ? -1 : isRight(k) ? 1 : isUp(k) ? -5 : 5);
  } else if (e.type == EventType::KeyUp) {
    // Confirm and back are ignored while a direction is held, so a tile cannot be started while
    // the cursor is still running.
    const bool moving = MOVING.get(r, false);
    if (direction) {
      (isLeft(k)    ? s.isLeftPressed
       : isRight(k) ? s.isRightPressed
       : isUp(k)    ? s.isUpPressed
                    : s.isDownPressed) = false;
    } else if (isConfirm(k)) {
      if (!moving && s.curLvBtnIdx >= 1 && s.curLvBtnIdx <= static_cast<int>(s.levelButtons.size()))
        s.levelButtons[s.curLvBtnIdx - 1]->press();
    } else if (isKey(k, {OUYA_KEY_A, KEY_BACKSPACE})) {
      if (!moving) pressBack();
    } else if (isShop(k)) {
      openShop("from select level");
    }
  }
  // Once no direction is held the repeat stops, and zeroing both times makes the next hold begin
  // at the slow rate again.
  if (!s.isLeftPressed && !s.isRightPressed && !s.isUpPressed && !s.isDownPressed) {
    MOVING.set(r, false);
    TIMER.set(r, 0.0);
    ACTION_TIME.set(r, 0.0);
  }
}

// After a press from rest the first update only adds dt, since 0 > 0 is false, and the second
// makes the first step. An update in which a step is due adds no time.
void lvControllerUpdate(UserComponent& userScript, double dt) {
  const TablePtr& r = userScript.extraData();
  if (!MOVING.get(r, false)) return;
  const double timer = TIMER.get(r, 0.0);
  if (timer > ACTION_TIME.get(r, 0.0)) {
    LevelSelectionState& s = selectionState();
    // Tiles are numbered row by row, so Right from 5 goes to 6 in the next row. In a grid of 25,
    // Down from 22 gives 27 and is refused.
    const int target = s.curLvBtnIdx + OFFSET.get(r, 0);
    const int n = std::min(gridLevelCount(), static_cast<int>(s.levelButtons.size()));
    // Outside the grid (or with no grid) nothing happens, and the timer waits.
    if (target >= 1 && target <= n && s.levelButtons[target - 1] &&
        s.levelButtons[target - 1]->node()) {
      s.curLvBtnIdx = target;
      refreshLevelMenu();
      // The repeat speeds up the longer the key is held: the quotient is about 0.5 s near timer 0,
      // 1/7 s at 1 s and 1/22 s at 2 s, but the wait never falls below five fixed intervals.
      const double interval = std::max(1.0 / (5 * timer * timer + 2), 5 * FIXED_UPDATE_INTERVAL);
      ACTION_TIME.set(r, timer + interval);
    }
    return;
  }
  TIMER.set(r, timer + dt);
}

}  // namespace quop::selection
