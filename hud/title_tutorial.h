// The title's help screen: the first TUTORIAL_COUNT tutorial cards side by side on a strip
// that the player drags or flings, or pages with the left and right keys, and a BACK button
// to the title. The title builds it on entry (hidden above the screen), drops it in while the
// help state is on top of the menu-state stack and destroys it on exit, all by name.
#pragma once

#include <memory>
#include <vector>

#include "hud/tutorial_card.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_record.h"

namespace quop {

class EpisodeLayer;
class EpisodeSwipeWidget;
class TextButton;

// The names the title calls the gallery by (defined by the in-level interface's start-up).
inline constexpr const char* TITLE_TUTORIAL_CREATE = "createTitleTutorial";
inline constexpr const char* TITLE_TUTORIAL_DESTROY = "destroyTitleTutorial";
inline constexpr const char* TITLE_TUTORIAL_ON = "animateTutorialOn";
inline constexpr const char* TITLE_TUTORIAL_OFF = "animateTutorialOff";
// The shop's entry, which the gallery's R2 calls by name (the title calls it too).
inline constexpr const char* GALLERY_ENTER_SHOP = "enterShop";
inline constexpr const char* const TITLE_TUTORIAL_NAMES_CALLED[] = {GALLERY_ENTER_SHOP};

inline constexpr const char* GALLERY_A_HINT_PICTURE = "UI/common/common_ouya_a_button.yaml";
inline constexpr const char* GALLERY_HIGHLIGHT_PICTURE = "UI/common/common_stage_kuang.yaml";
// Geometry, in fractions of the screen width: the card pitch, card 1's left edge, the strip's
// bounds.
inline constexpr double tutorialButtonSpace = 488.0 / 1024;
inline constexpr double tutorialButtonCenterX = 318.0 / 1024;
inline constexpr double tutorialBoundaryRight = 0;
inline constexpr double tutorialBoundaryLeft = -tutorialButtonSpace * 12 + tutorialButtonCenterX;

// The gallery's operations live in their own namespace: the title's typed wrappers of the
// same names (menus/menu_names.h) call them by name.
namespace gallery {

// The gallery's screen record: it owns its widgets.
struct TutorialUI : UIRecord {
  std::shared_ptr<TextButton> backButton;
  std::shared_ptr<AnimationWidget> hintA;
  std::shared_ptr<EpisodeLayer> tutorialLayer;
  std::shared_ptr<EpisodeSwipeWidget> swipeLayer;
  std::vector<TutorialFramePtr> tutorialButtons;              // cards 1 to TUTORIAL_COUNT
  std::vector<std::shared_ptr<AnimationWidget>> episodeList;  // one highlight per card
  int curEpisodeIdx = 1;                                      // the key cursor
  double dragStartFraction = 0;
  KeyHandlerToken keys;  // while shown
};
using TutorialUIPtr = std::shared_ptr<TutorialUI>;

// Builds the gallery above the screen and attaches it to the HUD layer (a gallery still
// there from before goes first).
void createTitleTutorial();
// Destroys everything createTitleTutorial built.
void destroyTitleTutorial();
// Drops the gallery in, on the card it showed last, and gives it the keys.
void animateTutorialOn();
// Takes the keys back and lifts the gallery out.
void animateTutorialOff();
// The gallery, or null.
const TutorialUIPtr& tutorialUI();
// The gallery's key handler.
void onControllerTutorial(const Event& e);
// Where BACK rests, in design units.
Vec2 galleryBackRest();

// Defines the four names above.
void setupTitleTutorial();

}  // namespace gallery
}  // namespace quop
