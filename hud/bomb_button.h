// The bomb item on the HUD: its button with the cooldown fill and the ready icon that urges
// its use after several deaths, and the bomb's sequence (explosions over a fade to white,
// then the skip level in place of the level, then the white fading away).
#pragma once

#include <memory>

#include "ui/button.h"

namespace quop {

class AnimationWidget;

inline constexpr const char* BOMB_PICTURE = "UI/ingame_bomb.yaml";
inline constexpr const char* BOMB_GRAYED_PICTURE = "UI/ingame_bomb_grayed.yaml";
inline constexpr const char* BOMB_READY_PICTURE = "UI/ingame_bomb_ready.yaml";
inline constexpr const char* BOMB_L1R1_PICTURE = "UI/common/common_ouya_button_L1_R1.yaml";
inline constexpr const char* BOMB_EXPLOSION_PICTURE = "girl/boom.yaml";
inline constexpr const char* BOMB_ITEM_SOUND = "ITEM_bomb";
inline constexpr const char* BOMB_USED_EVENT = "Bomb_Used";
inline constexpr int BOMB_EXPLOSION_COUNT = 15;
// Updates between two reads of the cooldown.
inline constexpr int BOMB_COOLDOWN_READ_UPDATES = 60;
// Deaths in the level above which a ready bomb pulses.
inline constexpr int BOMB_URGE_DEATHS = 4;
// Seconds of the white fading away over the skip level.
inline constexpr double BOMB_FADE_BACK_TIME = 1.0;

// The cooldown's share gone by (1 or more: ready). A last use later than the wall clock (a
// clock set back) counts as a use now: the time is written back and saved, so the wait is
// never longer than the cooldown, and the share reads 0.
double bombCooldownFraction();

class BombButton : public Button {
 public:
  BombButton();

  // Freezes the fill, the enabled state and the pulse; resumeUpdate lets them go on.
  void stopUpdate();
  void resumeUpdate();
  bool updateStopped() const { return stopUpdating_; }
  // Shows or hides the ready icon (no flow calls them).
  void activate();
  void deactive();
  // Purges the greyed picture and the ready icon, then cleans up as a button.
  void cleanup() override;

  // The share last read, and the drawn height of the coloured picture over its full height.
  double cooldownFraction() const { return fraction_; }
  double fillShare() const;
  std::shared_ptr<AnimationWidget> naWidget, readyWidget;

 private:
  void update();
  bool stopUpdating_ = false;
  double elapsed_ = 0;
  int tick_ = 0;
  double fraction_ = 1;
  Vec2 fullSize_;
};

// The HUD's click handler of the bomb button: the sounds, the event, the HUD's controls and
// key handler off, the level paused, then the sequence.
bool bombButtonClicked();
// The sequence itself (called by the click handler only).
void startCheatLevelProcess();

}  // namespace quop
