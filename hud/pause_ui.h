// The pause menu: the panel that stops a running level, opened by the HUD's pause button, its
// pause key or the window's loss of focus. It slides in from below over the dimmed level with
// a resume button where the pause button stands and QUIT, SHOP, SKIP and RESTART in a row;
// every way out slides it up, destroys it and then resumes, restarts, moves on or leaves.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/base/handle.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class AnimationWidget;
class Button;
class EventReceiver;
class LevelPrompt;
class TextButton;
struct Event;

inline constexpr const char* PAUSE_TITLE_PICTURE = "UI/pause/pause.yaml";
inline constexpr const char* PAUSE_TITLE_PICTURE_ZH = "UI/pause/pause_zh-hans.yaml";
inline constexpr const char* PAUSE_RESUME_PICTURE = "UI/pause/pause_resume_button.yaml";
inline constexpr const char* PAUSE_PLATE_PICTURE = "UI/common/common_grass.yaml";
inline constexpr const char* PAUSE_WAITING_PICTURE = "UI/shop/shop_waiting.yaml";
inline constexpr int PAUSE_UI_Z = 2000;
inline constexpr int PAUSE_WAITING_Z = 15000;
// Seconds of the slides in and out.
inline constexpr double PAUSE_SLIDE_SECONDS = 0.25;

// The names the host calls with the result of a social post.
inline constexpr const char* PAUSE_POST_FB_END = "onPauseUIPostFBMessageEnd";
inline constexpr const char* PAUSE_POST_END = "onPauseUIPostMessageEnd";
inline constexpr const char* PAUSE_POST_AUTH = "onPauseUIPostMessageAuth";

// The pause screen record: its node (z 2000, under the HUD node) holds every part.
struct PauseUI : UIRecord {
  int episode = 0, level = 0;
  std::shared_ptr<AnimationWidget> bgMask;  // attached only while the menu is fully shown
  std::shared_ptr<AnimationWidget> backgroundWaiting;
  std::shared_ptr<AnimationWidget> resumePlate, socialPlate, skipPlate, quitPlate;
  std::shared_ptr<AnimationWidget> pausePic;
  std::shared_ptr<LevelPrompt> levelPrompt;
  // resumeButton is RESTART; resumeWidget is the button that resumes.
  std::shared_ptr<TextButton> resumeButton, shopButton, quitButton, skipButton;
  std::shared_ptr<Button> resumeWidget;
  std::shared_ptr<AnimationWidget> ouyaButtonTipR2;
  Handle<EventReceiver> input;  // swallows the pointer over the whole screen
  // The keyboard focus list: QUIT, SHOP, SKIP, RESTART; currIndex 1 to 4.
  std::array<std::shared_ptr<TextButton>, 4> pauseMenuList;
  int currIndex = 4;
  KeyHandlerToken keys;       // the menu's own key handler
  bool leaving = false;       // a way out has started: no second one
  double waitingSeconds = 0;  // since the lock, while the waiting picture spins
};
using PauseUIPtr = std::shared_ptr<PauseUI>;

// The open menu (from its opening to the end of its way out), else null.
const PauseUIPtr& pauseUI();
// True while the menu slides in or out (and during the opening dip).
bool pauseUIControlLock();

// Builds the menu for the arbiter's episode and level, not attached; pushes its key handler
// and puts the focus on RESTART.
PauseUIPtr createPauseUI();
// Removes the menu's own key handler, purges its parts (the mask whether attached or not)
// and frees its node.
void destroyPauseUI(const PauseUIPtr& pauseUI);
void resetPauseUIWidgetsIn(PauseUI& pauseUI);
void animatePauseUIWidgetsIn(PauseUI& pauseUI, bool duckMusic);
void resetPauseUIWidgetsOut(PauseUI& pauseUI);
void animatePauseUIWidgetsOut(PauseUI& pauseUI, std::function<void()> endCallback,
                              bool restoreMusic);
// Locks (or unlocks) the open menu's buttons behind the spinning waiting picture.
void lockPauseUI(bool lock);
// Shows the focus cursor on the focused button of the open menu, hides the others'.
void refreshPauseButton();
// The menu's key map (key-up only, nothing while the lock is set).
void onControllerPause(const Event& event);

// The HUD pause button's click: pauses and opens the menu (true: the click is taken).
bool pauseButtonClicked();
// The window lost focus: opens the menu as the pause button does, but only in play (a HUD
// with a pause button, the level neither paused nor touring).
void createPauseUILostFocus();

// The menu's ways out.
void onPauseResume(PauseUI& pauseUI);
void onPauseRestart(PauseUI& pauseUI);
void onPauseShop(PauseUI& pauseUI);
void onPauseQuit(PauseUI& pauseUI);
void onPauseSkip(PauseUI& pauseUI);
// Leaves the level for the title (QUIT, SHOP and the ends of SKIP that lead there).
void quitToEpisode(const PauseUIPtr& pauseUI);
// Detaches the menu from the HUD and destroys it.
void closePauseUI(const PauseUIPtr& pauseUI);

// The results of a social post: each shows its dialog; the two that unlock act on an open
// menu only.
void onPauseUIPostFBMessageEnd(bool succeeded);
void onPauseUIPostMessageEnd(bool succeeded);
void onPauseUIPostMessageAuth(bool succeeded);

// Defines the names the platform and the host call the menu by.
void setupPauseUI();

}  // namespace quop
