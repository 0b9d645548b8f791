/*
 * Decides where a finished or skipped level leads and carries out the roads that stay in play.
 * levelExitAfter only answers; its caller then picks goNextLevel, goNextWorld or showUnlockDialog.
 * Those three read the current position from GameArbiter, so they must run before its indices are
 * reset.
 */
#include "hud/level_exits.h"

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/common_dialog.h"

namespace quop {
namespace {

void showMessage(const char* text) {
  auto dialog = std::make_shared<CommonDialog>(text, UNLOCK_OK_TEXT);
  dialog->go();
}

// The balance is tested when YES is pressed, not when the dialog opens, and a balance equal to the
// price is enough. The save is requested before onUnlocked runs.
void buyNextLevel(int episode, int level, int price, const std::function<void()>& onUnlocked) {
  if (getCoinCount() < price) {
    showMessage(NOT_ENOUGH_COINS_TEXT);
    return;
  }
  AudioManager::play(LEVEL_UNLOCKED_SOUND);
  unlockLevel(episode, level);
  persistSaveData();
  if (onUnlocked) onUnlocked();
  showMessage(LEVEL_UNLOCKED_TEXT);
}

}  // namespace

LevelExit levelExitAfter(int episode, int level) {
  const std::optional<int> n = GameArbiter::getNormalLevelCount(episode);
  if (!n || level > *n) return LevelExit::Title;
  if (level < *n)
    return isLevelLocked(episode, level + 1) ? LevelExit::LockedNextLevel : LevelExit::NextLevel;
  // After the last normal level of episode 1 this is 2; after episode 4 it is 5, which the range
  // test below sends to the title.
  const int next = episode + 1;
  return next >= 2 && next <= 4 && isEpisodeUnlocked(next) ? LevelExit::NextWorld
                                                           : LevelExit::Title;
}

void goNextLevel(const std::function<void()>& closeScreen) {
  // Kept in locals because the failure path resets the arbiter's indices before it names the file
  // that would not load.
  const int e = GameArbiter::getGameEpisodeIndex(), l = GameArbiter::getGameLevelIndex();
  if (closeScreen) closeScreen();
  GameArbiter::pause(false);
  if (GameArbiter::loadLevel(e, l + 1, true, doHudBeforeCameratour, doHudAfterCameratour)) return;
  GameArbiter::quitCurrentLevel();
  GameArbiter::resetGameEpisodeLevelIndex();
  onLevelLoadFailed(GameArbiter::levelFileName(e, l + 1));
}

void goNextWorld(const std::function<void()>& closeScreen) {
  const int next = GameArbiter::getGameEpisodeIndex() + 1;
  if (closeScreen) closeScreen();
  GameArbiter::pause(false);
  GameArbiter::quitCurrentLevel();
  replaceWithCutScene(next);
}

std::string unlockLevelMessage(int price) {
  return "Next level is locked.\nDo you want to unlock ne-\nxt level by " + std::to_string(price) +
         " coins?";
}

std::shared_ptr<CommonDialog> showUnlockDialog(std::function<void()> onUnlocked) {
  const int e = GameArbiter::getGameEpisodeIndex(), next = GameArbiter::getGameLevelIndex() + 1;
  const int price = getLevelPrice(e, next);
  auto dialog = std::make_shared<CommonDialog>(unlockLevelMessage(price), UNLOCK_YES_TEXT,
                                               UNLOCK_NO_TEXT, true);
  // Episode, level and price are copied, so YES sells exactly what the dialog offered.
  dialog->setConfirmHandler([e, next, price, onUnlocked = std::move(onUnlocked)] {
    buyNextLevel(e, next, price, onUnlocked);
  });
  dialog->go();
  return dialog;
}

}  // namespace quop
