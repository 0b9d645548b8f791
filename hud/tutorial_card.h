// The first-time tutorial cards: a framed picture with finger hints that stands over a level
// the first time it is entered, over a darkened screen, until a tap, a key or its close
// button dismisses it; the dismissal marks the card seen and starts the level's camera tour.
// The card builder also makes the cards of the title's help gallery.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "engine/gfx/bitmap.h"
#include "ui/animation_widget.h"
#include "ui/key_handler_stack.h"

namespace quop {

class Button;
class EventReceiver;
class Sprite;
class UserComponent;

inline constexpr const char* TUTORIAL_FRAME_PICTURE = "UI/tutorial/tutorial_frame.yaml";
inline constexpr const char* TUTORIAL_CLOSE_PICTURE = "UI/tutorial/button_close.yaml";
inline constexpr const char* TUTORIAL_FINGER_TAP_PICTURE = "UI/tutorial/finger_tap.yaml";
inline constexpr const char* TUTORIAL_FINGER_HOLD_PICTURE = "UI/tutorial/finger_hold.yaml";
inline constexpr const char* TUTORIAL_FINGER_HOLD_PICTURE_ZH =
    "UI/tutorial/finger_hold_zh-hans.yaml";
// The darkening picture of touch devices, tiled by the overlay's own sprite.
inline constexpr const char* TUTORIAL_MASK_BITMAP = "UI/common/common_mask.png";
// Cards 1 to 14 show over levels; the gallery shows the first TUTORIAL_COUNT.
inline constexpr int INGAME_TUTORIAL_COUNT = 14;
inline constexpr int TUTORIAL_OVERLAY_Z = 10000;

// What card `index` holds beside its frame, for a language and an edition; nothing for a
// number outside 1 to 14.
struct TutorialCardContents {
  std::string picture;
  std::optional<std::string> fingerHold, fingerTap;
  bool ownPicturePlacement = false;
};
std::optional<TutorialCardContents> tutorialCardContents(int index, bool chinese,
                                                         bool desktopEdition);

// A card: the frame (anchored at its left-top corner) with its picture and hints as children
// of its node, attached in that order, so the hints are drawn over the picture.
struct TutorialFrame : AnimationWidget {
  TutorialFrame();
  int index = 0;
  std::shared_ptr<AnimationWidget> pic, fingerTap, fingerHold;
};
using TutorialFramePtr = std::shared_ptr<TutorialFrame>;

// Card `index` as a detached widget (the caller places and attaches it); null, logged, for a
// number outside 1 to 14. Hides the HUD's tap hint; the dismissal shows it again.
TutorialFramePtr createTutorialFrame(int index);
// Purges the card's picture and hints; the card itself is its owner's to purge.
void destroyTutorialFrame(TutorialFrame& frame);

// The frame's size in the 1024 x 768 bitmap set, and where the open card stands on the
// design screen.
Vec2 tutorialFrameSize();
Vec2 ingameTutorialSpot(const TutorialFrame& frame);

// The open card over the level (one at a time).
struct IngameTutorial : UIRecord {
  Handle<EventReceiver> input;  // the whole screen and a tenth above it
  Handle<Sprite> sprite;        // the tiled mask on touch devices
  TutorialFramePtr tutorialFrame;
  std::shared_ptr<Button> tutorialCloseButton;
  std::shared_ptr<AnimationWidget> bgMask;  // the mask widget on desktops and 16:9
  BitmapPtr screenMaskBitmapEx;             // the tiled mask's bitmap, released on dismissal
  KeyHandlerToken keys;
  std::function<void()> dismissCallback;
};
using IngameTutorialPtr = std::shared_ptr<IngameTutorial>;

// Shows card `index` over the current level and returns at once; `dismissCallback` (may be
// empty) runs once it is dismissed. A number outside 1 to 14 shows nothing and runs the
// callback at once, so the level does not wait for a card that cannot be.
void openIngameTutorial(int index, std::function<void()> dismissCallback);
// Closes the open card `frame`: the tap hint back, the card and overlay purged, the card
// marked seen (in memory; the next save writes it), the callback, then the card's own key
// handler removed by its token. Nothing when `frame` is not the open card (dismissed once).
void dismissIngameTutorial(TutorialFrame& frame, std::function<void()> dismissCallback);
// The open card, or null.
const IngameTutorialPtr& ingameTutorial();
bool isIngameTutorialOpen();
// Takes down a card still open when its level goes: nothing marked, nothing called.
void closeIngameTutorialWithLevel();

// The "Tutorial area" component's record: one field, `index`, 0. Nothing in the game reads it.
void initTutorialAreaComponent(UserComponent& comp);
// Defines the component's initialiser by name.
void setupTutorialCards();

}  // namespace quop
