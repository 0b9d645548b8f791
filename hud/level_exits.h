// Where the screens over a cleared or paused level lead on to: the decision for the level
// after (e, l), the two roads there that the results screen and the pause menu share (the
// next level, the next world's intro) and the dialog that sells a locked next level.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quop {

class CommonDialog;

enum class LevelExit {
  NextLevel,        // level l + 1, open
  LockedNextLevel,  // level l + 1, locked: the unlock dialog
  NextWorld,        // the last normal level, the next world open: its intro
  Title,            // the last normal level of the last world, a locked world, an extra level
};

// The way on from level (episode, level). Below the episode's normal level count the next
// level, open or locked; at it the next world's intro when that world is 2, 3 or 4 and
// unlocked; above it (an extra level), or in an unknown episode, the title.
LevelExit levelExitAfter(int episode, int level);

// Into the level after the current one: `closeScreen` (the caller detaches and destroys its
// screen), unpause, then the load with the camera tour and the HUD's tour hooks. The music
// goes on. A next level whose file is not there leaves for the title instead (logged, the
// keyboard on), never a paused level without a screen.
void goNextLevel(const std::function<void()>& closeScreen);
// Into the next world's intro: `closeScreen`, unpause, the level quit, the cutscene of world
// e + 1 (which starts its first level). The episode and level indices are kept.
void goNextWorld(const std::function<void()>& closeScreen);

// The unlock dialog's texts (English in every language) and its sound.
std::string unlockLevelMessage(int price);
inline constexpr const char* UNLOCK_YES_TEXT = "YES";
inline constexpr const char* UNLOCK_NO_TEXT = "NO";
inline constexpr const char* UNLOCK_OK_TEXT = "OK";
inline constexpr const char* LEVEL_UNLOCKED_TEXT =
    "Congratulations!\nNext Level unlocked!\nPlease press Next to play.";
inline constexpr const char* NOT_ENOUGH_COINS_TEXT =
    "Not enough coins.\nYou can get more coins\nfrom the levels.";
inline constexpr const char* LEVEL_UNLOCKED_SOUND = "UI_level_unlocked";

// Offers the level after the current one for its price, with the coin plate. YES with
// enough coins: the unlock sound requested, the level opened and paid, the save file
// written, `onUnlocked` (the caller's balance text), then a dialog that says so. YES with
// too few: a dialog that says so, nothing changed. NO: nothing. Returns the shown dialog.
std::shared_ptr<CommonDialog> showUnlockDialog(std::function<void()> onUnlocked = {});

}  // namespace quop
