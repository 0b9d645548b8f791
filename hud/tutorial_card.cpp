/*
 * Puts a numbered tutorial card over the current level and takes it away again, with one shared
 * slot recording which card is open. Opening builds the framed picture and hints, readies the
 * level behind, adds a dark mask and an input layer that swallows pointer events, and fills the
 * slot last. A press, a key and the close button all lead to the same dismissal, which checks that
 * its card still holds the slot. Dismissal empties the slot before teardown, then marks the card
 * seen and runs the caller's callback; closing with the level skips those last two steps.
 */
#include "hud/tutorial_card.h"

#include "core/constants.h"
#include "core/display.h"
#include "core/module_state.h"
#include "engine/base/log.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/update_list.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"
#include "hud/hud.h"
#include "mechanics/level_object.h"
#include "persist/economy.h"
#include "persist/editions.h"
#include "ui/button.h"
#include "ui/common_dialog.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// The slot is null while no card is open. Both closing paths empty it before they tear anything
// down, so code called during teardown already sees no open card.
struct State {
  IngameTutorialPtr open;
};
State& state() { return resettableState<State>("hud.tutorialCard"); }

inline constexpr Field<int> TUTORIAL_AREA_INDEX{"index"};

constexpr Vec2 kFrameSize{640, 440};
// Inside the frame, from its left-top corner, for the frame of the 1024 x 768 bitmap set;
// the other sets draw it at their own size and the places follow (cardScale).
constexpr Vec2 kPictureAt{48, 70};
// The places in this group are multiplied by cardScale before use, so they must stay in the units
// of kFrameSize.
constexpr Vec2 kPictureLeftAt{24, 70};   // cards 2, 3 and 9: room for a finger on the right
constexpr Vec2 kPictureHighAt{48, 52};   // card 11
constexpr Vec2 kFingerTapAt{560, 330};   // cards 1 and 2
constexpr Vec2 kFingerTap3At{596, 300};  // card 3, beside its holding finger
constexpr Vec2 kFingerHold3At{548, 330};
constexpr Vec2 kFingerHold9At{572, 330};
// The negative y puts the button 12 units above the frame's top edge, before scaling.
constexpr Vec2 kCloseAt{588, -12};

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

// The frame's drawn size over its size in the 1024 x 768 set.
double cardScale(const TutorialFrame& frame) {
  // Width alone decides the scale, so the card grows evenly in both directions. A frame drawn 1280
  // wide gives 2 and moves the default picture place from (48, 70) to (96, 140). A frame with no
  // width yet falls back to 1.
  const double w = frame.getRect().x;
  return w > 0 ? w / kFrameSize.x : 1.0;
}

Vec2 pictureOffset(int index) {
  switch (index) {
    case 2:
    case 3:
    case 9:
      return kPictureLeftAt;
    case 11:
      return kPictureHighAt;
    default:
      return kPictureAt;
  }
}

// Unlike the picture, a hint keeps the widget's own alignment, so its place is not measured to its
// left-top corner.
std::shared_ptr<AnimationWidget> hint(const std::string& desc, Vec2 at) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, desc);
  w->setPos(at);
  return w;
}

// The overlay's darkening: a stretched widget on desktops and 16:9 touch screens, the
// overlay's own tiled sprite on other touch screens.
void darken(IngameTutorial& t) {
  const DisplayConstants& d = displayConstants();
  // One of the two masks is made, never both: takeDown tests each, and bgMask stays null on the
  // sprite path.
  if (!device().isTouchDevice() || d.DISPLAY_RES == RES_16_9_768_1536) {
    t.bgMask = makeModalMask();
    t.bgMask->setAlignmentLeftTop();
    return;
  }
  // The overlay holds the bitmap for as long as the sprite draws it; takeDown releases it.
  t.screenMaskBitmapEx = resources().bitmap(d.BITMAP_FOLDER + TUTORIAL_MASK_BITMAP);
  t.sprite = t.gameObject()->add<Sprite>();
  if (t.screenMaskBitmapEx)
    t.sprite->setRegion(BitmapRegion::whole(t.screenMaskBitmapEx), TUTORIAL_MASK_BITMAP);
  else
    logWarning("Tutorial card: no mask picture ", TUTORIAL_MASK_BITMAP, "; the level shows plain");
  t.sprite->setTiling(true);
  t.sprite->setDrawSize(UDIM(1, 1));
  t.sprite->setAlignment(SpriteAlignment::LeftTop);
  t.sprite->setColor({0, 0, 0, 0.65});
}

// Dismisses the card that is open now, if it is still `frame`.
void dismissOpen(const std::weak_ptr<TutorialFrame>& frame) {
  // The handlers hold a weak frame, so one that fires late finds the frame gone, the slot empty or
  // another card in it, and does nothing.
  const IngameTutorialPtr& t = state().open;
  TutorialFramePtr f = frame.lock();
  if (!t || !f || t->tutorialFrame != f) return;
  // The callback is passed by value, so this call has its own copy that outlives the cleanup of
  // the record. The locked pointer keeps the frame alive meanwhile.
  dismissIngameTutorial(*f, t->dismissCallback);
}

// Moves and releases are not presses: they are swallowed by the card but do not dismiss it.
bool isPress(const Event& e) {
  return e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
}

// The level behind the card stands ready: its tree updated once, so that the backdrop
// matches the camera, and every object prepared.
void readyTheLevel() {
  Node* scene = director().currentScene();
  if (!scene) return;
  // A list local to this call runs a single update outside the regular one, with the director's
  // pause state passed on.
  UpdateList once;
  once.run(*scene, director().isPaused());
  visit(*scene, "onPreStart");
}

// Purges the card and the overlay; the mask bitmap is let go.
void takeDown(IngameTutorial& t) {
  // The order runs from the inside out: the button and the frame's parts are detached while the
  // frame's node still exists, and the frame before the overlay that carries it.
  if (t.tutorialFrame) destroyTutorialFrame(*t.tutorialFrame);
  if (t.bgMask) UIManager::removeWidgetPurge(*t.bgMask, t.node());
  if (t.tutorialCloseButton && t.tutorialFrame)
    UIManager::removeWidgetPurge(*t.tutorialCloseButton, t.tutorialFrame->node());
  if (t.tutorialFrame) UIManager::removeWidgetPurge(*t.tutorialFrame, t.node());
  // The sprite drops its picture before the bitmap is released. The handle is empty when the mask
  // is a widget.
  if (Sprite* s = t.sprite.get()) s->clearPicture();
  t.screenMaskBitmapEx.reset();
  UIManager::removeWidget(t);
  t.cleanup();
}

}  // namespace

TutorialFrame::TutorialFrame() : AnimationWidget(std::nullopt, TUTORIAL_FRAME_PICTURE) {
  setAlignmentLeftTop();
}

std::optional<TutorialCardContents> tutorialCardContents(int index, bool chineseText,
                                                         bool desktopEdition) {
  if (index < 1 || index > INGAME_TUTORIAL_COUNT) return std::nullopt;
  TutorialCardContents c;
  // Card 1 has a second picture for the desktop edition, "tutorial_1_pcmac.yaml"; card 5 gives
  // "tutorial_5.yaml" in either edition.
  c.picture = "UI/tutorial/tutorial_" + std::to_string(index) +
              (index == 1 && desktopEdition ? "_pcmac" : "") + ".yaml";
  if (index == 3)
    c.fingerHold = chineseText ? TUTORIAL_FINGER_HOLD_PICTURE_ZH : TUTORIAL_FINGER_HOLD_PICTURE;
  if (index == 9) c.fingerHold = TUTORIAL_FINGER_HOLD_PICTURE;
  // Card 3 gets a tap hint as well as its hold hint, which is why it has finger places of its own.
  if (index >= 1 && index <= 3) c.fingerTap = TUTORIAL_FINGER_TAP_PICTURE;
  // These numbers must match the cases of pictureOffset, which does the actual placing.
  c.ownPicturePlacement = index == 2 || index == 3 || index == 9 || index == 11;
  return c;
}

Vec2 tutorialFrameSize() { return kFrameSize; }

Vec2 ingameTutorialSpot(const TutorialFrame& frame) {
  const DisplayConstants& d = displayConstants();
  // The height is scaled by the width's ratio too. At scale 1 on a design screen of 1024 x 768,
  // the card stands at (192, 164).
  const Vec2 size = kFrameSize * cardScale(frame);
  return {(d.FAKE_SCREEN_WIDTH - size.x) / 2, (d.FAKE_SCREEN_HEIGHT - size.y) / 2};
}

TutorialFramePtr createTutorialFrame(int index) {
  std::optional<TutorialCardContents> c =
      tutorialCardContents(index, chinese(), persistSwitches().distributorEdition);
  if (!c) {
    logError("Tutorial card ", index, " does not exist (1 to ", INGAME_TUTORIAL_COUNT, ")");
    return nullptr;
  }
  auto frame = std::make_shared<TutorialFrame>();
  frame->index = index;
  // The scale is read from the frame itself, so the frame has to exist before its parts can be
  // placed.
  const double k = cardScale(*frame);
  frame->pic = std::make_shared<AnimationWidget>(std::nullopt, c->picture);
  frame->pic->setAlignmentLeftTop();
  frame->pic->setPos(pictureOffset(index) * k);
  // Hold hints exist for cards 3 and 9, so the other branch means card 9; for the tap hint below
  // it means cards 1 and 2.
  if (c->fingerHold)
    frame->fingerHold = hint(*c->fingerHold, (index == 3 ? kFingerHold3At : kFingerHold9At) * k);
  if (c->fingerTap)
    frame->fingerTap = hint(*c->fingerTap, (index == 3 ? kFingerTap3At : kFingerTapAt) * k);
  UIManager::lift_z_order_begin();
  UIManager::addWidget(frame->pic, frame->node());
  if (frame->fingerHold) UIManager::addWidget(frame->fingerHold, frame->node());
  if (frame->fingerTap) UIManager::addWidget(frame->fingerTap, frame->node());
  UIManager::lift_z_order_end();
  // This comes after the rejected-number return, so a card that cannot be built leaves the HUD's
  // hint as it was.
  showActionButtonTutorial(false);
  return frame;
}

void destroyTutorialFrame(TutorialFrame& frame) {
  // The loop goes over the addresses of the members, so the reset empties the frame's own fields
  // and a second call finds nothing to purge.
  for (std::shared_ptr<AnimationWidget>* part : {&frame.fingerTap, &frame.fingerHold, &frame.pic})
    if (*part) {
      UIManager::removeWidgetPurge(**part, frame.node());
      part->reset();
    }
}

void openIngameTutorial(int index, std::function<void()> dismissCallback) {
  // A second card is refused, not queued. Its callback still runs, since a level may be waiting
  // for it.
  if (state().open) {
    logWarning("Tutorial card ", index, " asked for while card ",
               state().open->tutorialFrame->index, " is open; the level goes on without it");
    if (dismissCallback) dismissCallback();
    return;
  }
  // The frame comes before any overlay work, so a failure here leaves nothing to undo.
  TutorialFramePtr frame = createTutorialFrame(index);
  if (!frame) {
    if (dismissCallback) dismissCallback();
    return;
  }
  logInfo("Tutorial card ", index, " open");
  auto t = std::make_shared<IngameTutorial>();
  t->node()->setZOrder(TUTORIAL_OVERLAY_Z);
  readyTheLevel();
  darken(*t);
  const DisplayConstants& d = displayConstants();
  t->input = t->gameObject()->add<EventReceiver>();
  // The box starts a tenth above the screen and is 1.1 screens high, so it ends at the bottom
  // edge: for a height of 768, from -76.8 to 768.
  t->input->setBox(0, -0.1 * d.FAKE_SCREEN_HEIGHT, d.FAKE_SCREEN_WIDTH, 1.1 * d.FAKE_SCREEN_HEIGHT);
  std::weak_ptr<TutorialFrame> weak = frame;
  // Every pointer event stops at the card; a press anywhere dismisses it.
  t->input->onMouse = [weak](EventReceiver&, const Event& e) {
    if (isPress(e)) dismissOpen(weak);
    return true;
  };
  frame->setPos(ingameTutorialSpot(*frame));
  t->tutorialFrame = frame;
  t->dismissCallback = std::move(dismissCallback);
  // The token is kept because both closing paths need it to remove this very handler.
  t->keys = SetEventCallback([weak](const Event&) { dismissOpen(weak); });
  t->tutorialCloseButton = std::make_shared<Button>(std::nullopt, TUTORIAL_CLOSE_PICTURE);
  t->tutorialCloseButton->setPos(kCloseAt * cardScale(*frame));
  t->tutorialCloseButton->clickHandler = [weak] {
    dismissOpen(weak);
    return true;
  };
  UIManager::addWidget(t->tutorialCloseButton, frame->node());
  t->tutorialCloseButton->setZ(10);  // over the picture and the hints
  UIManager::lift_z_order_begin();
  if (t->bgMask) UIManager::addWidget(t->bgMask, t->node());
  UIManager::addWidget(frame, t->node());
  UIManager::lift_z_order_end();
  UIManager::addWidget(t);
  // Until the slot is filled, dismissOpen finds no open card and ignores input.
  state().open = t;
}

void dismissIngameTutorial(TutorialFrame& frame, std::function<void()> dismissCallback) {
  // This copy keeps the record alive once the slot is emptied below.
  IngameTutorialPtr t = state().open;
  if (!t || t->tutorialFrame.get() != &frame) return;  // dismissed already
  // With the slot free this early, a repeated dismissal returns above, and the callback may open
  // another card.
  state().open.reset();
  // The number is copied so that marking the card does not read the frame after teardown.
  const int index = frame.index;
  logInfo("Tutorial card ", index, " dismissed");
  showActionButtonTutorial(true);
  takeDown(*t);
  // The card is marked before the callback, so whatever the callback starts already sees it as
  // played.
  setTutorialPlayed(index, true);
  if (dismissCallback) dismissCallback();
  // The card's own handler, wherever it lies: a screen that pushed one meanwhile keeps it.
  RemoveEventCallback(t->keys);
  // The dismissal can be running inside a handler that this record owns, so the record has to
  // outlast the current step.
  keepRecordUntilStepEnd(t);
}

const IngameTutorialPtr& ingameTutorial() { return state().open; }

bool isIngameTutorialOpen() { return static_cast<bool>(state().open); }

void closeIngameTutorialWithLevel() {
  // Moving from the shared pointer leaves the slot null. As the card is not marked here, it can
  // show again on the next visit.
  IngameTutorialPtr t = std::move(state().open);
  if (!t) return;
  logInfo("Tutorial card ", t->tutorialFrame->index, " closed with its level");
  showActionButtonTutorial(true);
  takeDown(*t);
  RemoveEventCallback(t->keys);
}

void initTutorialAreaComponent(UserComponent& comp) {
  TablePtr record = Table::make();
  TUTORIAL_AREA_INDEX.set(*record, 0);
  comp.setExtraData(record);
}

void setupTutorialCards() {
  // The lookup goes by this string, so renaming the C++ function alone does not change it.
  defineComponentFunction("initTutorialAreaComponent", initTutorialAreaComponent);
}

}  // namespace quop
