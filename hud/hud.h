// The HUD: the controls and read-outs over a level in play (pause button, tap button of the
// first levels, star icons in their slot, star indicators, the level banner and tip board of
// the camera tour, the explore group), its reactions to the level runtime, its key map, the
// camera-tour hooks, the overlay functions of the screens above it and the cursor auto-hide.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"
#include "engine/gfx/bitmap.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class ActionButton;
class AnimationWidget;
class BombButton;
class Button;
class LevelPrompt;
class Sprite;
class StarIndicator;
class TipPrompt;
class UIWidget;
struct ExploreLogic;

inline constexpr const char* HUD_SLOT_PICTURE = "UI/ingame_slot_1.yaml";
inline constexpr const char* HUD_PAUSE_PICTURE = "UI/ingame_pause.yaml";
inline constexpr const char* HUD_PAUSE_PICTURE_ZH = "UI/ingame_pause_zh-hans.yaml";
inline constexpr const char* HUD_R2_PICTURE = "UI/common/common_ouya_r2_button.yaml";
inline constexpr const char* HUD_L2_PICTURE = "UI/common/common_ouya_l2_button.yaml";
inline constexpr const char* HUD_TAP_BUTTON_PICTURE = "UI/ingame_ouya_action1.yaml";
inline constexpr const char* HUD_STAR_PICTURE = "UI/ingame_collectable_1.yaml";
inline constexpr const char* HUD_EXPLORE_PICTURE = "UI/ingame_explorer.yaml";
inline constexpr const char* HUD_END_EXPLORE_PICTURE = "UI/ingame_end_explorer.yaml";
inline constexpr const char* HUD_EXPLORE_TIP_PICTURE = "UI/ingame_explore_tip.yaml";
inline constexpr const char* HUD_EXPLORE_TIP_PICTURE_ZH = "UI/ingame_explore_tip_chs.yaml";
inline constexpr const char* HUD_MASK_PICTURE = "UI/common/common_mask.yaml";
inline constexpr const char* HUD_WHITE_FADE_PICTURE = "UI/common/common_mask.png";
// Seconds the pointer rests before the cursor hides.
inline constexpr double hideMouseThreshold = 3.0;

// The HUD screen record: its node (z 1000 under the HUD layer) holds every HUD widget.
struct HudUI : UIRecord {
  int episode = 0, level = 0;
  Handle<Sprite> sprite;  // full screen, no picture; the bomb's white fade shows on it
  std::vector<std::shared_ptr<UIWidget>> bombList;
  BitmapPtr screenMaskBitmapEx;
  std::shared_ptr<AnimationWidget> topWidget;  // the star slot
  std::shared_ptr<Button> pauseButton;
  std::shared_ptr<AnimationWidget> ouyaButtonTipR2;
  std::shared_ptr<BombButton> bombButton;  // the bomb item's button, when it is owned
  std::shared_ptr<AnimationWidget> ouyaButtonTipL1R1;
  std::shared_ptr<ActionButton> actionButton;  // levels 1-1 to 1-10
  std::array<std::shared_ptr<AnimationWidget>, 3> stars;
  std::array<std::shared_ptr<StarIndicator>, 3> indicators;
  std::shared_ptr<TipPrompt> tipPrompt;
  std::shared_ptr<LevelPrompt> levelPrompt;
  std::shared_ptr<Button> explorerButton, endExploreButton;  // when explore is offered
  std::shared_ptr<AnimationWidget> exploreTip, exploreMask, ouyaButtonTipL2;
  // The tap-hint finger: no HUD builds it.
  std::shared_ptr<UIWidget> actionFinger, actionFingerSpark;
  KeyHandlerToken keys;  // the HUD's own key handler
  std::shared_ptr<ExploreLogic> logic;  // the pans while explore mode runs
};
using HudUIPtr = std::shared_ptr<HudUI>;

// Where the pause button and its R2 key picture stand (the pause menu's resume button and
// its key picture take the same places).
Vec2 hudPauseButtonPos();
Vec2 hudR2PicturePos();

// Builds the HUD of the level scene being entered (kept as hudUI) and returns it.
HudUIPtr createHUD(int episode, int level);
// Tears it down: a pause menu open under it, listeners, widgets, the white fade, its own key
// handler, the node.
void destroyHUD(const HudUIPtr& hud);
// The current HUD, or null.
const HudUIPtr& hudUI();
// The star icons' lit flags.
const std::array<bool, 3>& hudStarFlags();

// --- Camera-tour hooks, and the skip level's hook (true once it did its work).
void doHudBeforeCameratour();
void doHudAfterCameratour();
bool doBeforeCheatLevel();

// --- Overlays of the screens above the HUD (a record with a node and a darkening picture).
struct OverlayScreen {
  UIRecord* screen = nullptr;
  AnimationWidget* bgMask = nullptr;
};
void enableHud();
void disableHud();
void attachUIBackground(const OverlayScreen& screen);
void changeUIBackgroundZ(const OverlayScreen& screen, int zOrder);
void detachUIBackground(const OverlayScreen& screen);
void showActionButtonTutorial(bool show);

// --- The bomb's white fade picture, at most one per HUD.
void createHUDWhiteFadeMask();
void destroyHUDWhiteFadeMask();

// --- Cursor auto-hide (fed by the input router during play).
void updateMousePosition(double x, double y);
void setBlockHidingMouse(bool block);
bool isMouseHide();
// One auto-hide step (the HUD's hider component runs it every update).
void mouseHiderStep();

// --- The HUD's key map, pushed by createHUD.
void onControllerHud(const Event& event);

}  // namespace quop
