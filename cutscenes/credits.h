// The credits: opened from the title, they pass through a loader of their own and then roll
// the staff roll over four cross-fading backgrounds with a small animated tableau, play the
// theme song once and go back to the title after 128 s, or at once on Back or the pad's A.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class AnimationWidget;
class Button;
class CustomFontLabel;
class NowLoadingWidget;

namespace cutscenes {

class StaffRoll;

// Seconds from the build to the return to the title.
inline constexpr double CREDITS_QUIT_SECONDS = 128;
inline constexpr const char* THEME_ACHIEVEMENT = "misc_1002";

// The credits record while the credits scene is entered: its node hangs on the HUD and holds
// everything the screen shows.
struct CreditsUI : UIRecord {
  // The four background trees: attached ones are owned by the node, the others wait here.
  std::array<Handle<Node>, 4> scrollerNode;
  std::array<std::unique_ptr<Node>, 4> pendingScroller;
  std::shared_ptr<AnimationWidget> mask, mask2;
  std::shared_ptr<Button> backButton;
  std::shared_ptr<AnimationWidget> backBtnHint;
  std::shared_ptr<Button> eulaButton, ppButton, tosButton;  // the standard edition only
  std::shared_ptr<AnimationWidget> rollingStone, hero, switchBase, switchGear, switchHandle,
      workerRedApple;
  std::array<std::shared_ptr<AnimationWidget>, 8> dance;
  std::shared_ptr<CustomFontLabel> versionLabel;
  std::shared_ptr<StaffRoll> roll;
};

// The entry the title calls: the credits loader becomes the current scene and the credits'
// key handler is pushed.
void pushCredits();

// The atlases the loader force-loads for a display class.
std::vector<std::string> creditsForceLoadListFor(int displayRes, bool chinese);
// The list for the display class and language decided at start-up.
std::vector<std::string> creditsForceLoadList();

// What tests look at: the record while the credits scene is entered, the loader's widget
// while the loader is current, the credits' key handler while it is pushed.
CreditsUI* creditsUI();
NowLoadingWidget* creditsNowLoading();
bool creditsKeyHandlerPushed();

// The text of the version label: "Ver " and the version, "Ver 1.0.0" without one.
std::string creditsVersionText();

}  // namespace cutscenes
}  // namespace quop
