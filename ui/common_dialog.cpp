/*
 * Assembles a message box from separate widgets around one node, shows it with a short animation
 * and takes it down again on OK or cancel. The constructor builds and places the parts, go adds
 * the dialog and pushes its key handler, and pointer clicks and keys then both reach onOk or
 * onCancel through the buttons' click handlers. Those two share close, which refuses while
 * movingLock_ is set and otherwise drops the key handler before the purge. Calls that use
 * shared_from_this need the dialog to be held by a shared_ptr.
 */
#include "ui/common_dialog.h"

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/visual_actions.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/keys.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "persist/economy.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/coin_plate.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

struct Fonts {
  const char* message;
  const char* button;
};
// Chinese uses one font for message and buttons; other languages have a font for each.
Fonts dialogFonts() {
  if (isChineseLanguage(displayConstants().CURRENT_LANGUAGE))
    return {"chinese_heiti.yaml", "chinese_heiti.yaml"};
  return {"berlin_sans_fb_demi_27.yaml", "showcard_30.yaml"};
}

// The message is drawn in the frame's ink: the frame is a light panel.
constexpr Color kMessageInk{0.165f, 0.102f, 0.118f, 1};

}  // namespace

std::shared_ptr<AnimationWidget> makeModalMask() {
  const DisplayConstants& d = displayConstants();
  auto mask = std::make_shared<AnimationWidget>(std::nullopt, MASK_PICTURE);
  Sprite* s = mask->sprite();
  const Vec2 size = s ? s->contentSize() : Vec2{};
  if (device().isTouchDevice() && d.DISPLAY_RES != RES_16_9_768_1536) {
    s->setTiling(true);
    s->setDrawSize(UDIM(1, 1));
  } else if (size.x > 3 && size.y > 3 && mask->transform()) {
    // Dividing by the size less 3 makes the picture larger than the screen: at a screen width of
    // 1000 and a picture 103 wide the scale is 10, which draws 1030. The size test above keeps the
    // divisor above zero.
    mask->transform()->setScale(
        {d.FAKE_SCREEN_WIDTH / (size.x - 3), d.FAKE_SCREEN_HEIGHT / (size.y - 3)});
    mask->setPos(-d.FAKE_SCREEN_WIDTH / size.x, -d.FAKE_SCREEN_HEIGHT / size.y);
  }
  mask->setColor(0, 0, 0, 0.65);
  return mask;
}

CommonDialog::CommonDialog(const std::string& msg, const std::string& okText,
                           std::optional<std::string> cancelText,
                           std::optional<bool> needCoinPlate) {
  const DisplayConstants& d = displayConstants();
  const Fonts fonts = dialogFonts();
  backgroundMask = makeModalMask();
  backgroundMask->setZ(-10);
  movingLock_ = false;
  frame = std::make_shared<AnimationWidget>(std::nullopt, DIALOG_FRAME_PICTURE);
  input_ = gameObject()->add<EventReceiver>();
  input_->setBox(-d.FAKE_SCREEN_WIDTH / 2.0, -d.FAKE_SCREEN_HEIGHT / 2.0, d.FAKE_SCREEN_WIDTH,
                 d.FAKE_SCREEN_HEIGHT);
  // Modal: every pointer event over the screen stops here.
  input_->onMouse = [](EventReceiver&, const Event&) { return true; };

  const Vec2 f = frame->getRect();
  textLabel = std::make_shared<CustomFontLabel>(std::nullopt, fonts.message);
  textLabel->setText(msg, kMessageInk);
  // Positions count from the frame's centre, so half its size is taken off first. In a frame of
  // 600 by 400 the text starts at (-258, -160), which is 42 and 40 in from the top left corner.
  textLabel->setPos(-f.x / 2 + f.x * 0.07, -f.y / 2 + f.y * 0.1);

  okButton = std::make_shared<TextButton>(BLANK_BUTTON_PICTURE,
                                          std::make_shared<CustomFontLabel>(okText, fonts.button));
  okButton->clickHandler = guard<bool>([this] { return onOk(); });
  if (cancelText) {
    cancelButton = std::make_shared<TextButton>(
        BLANK_BUTTON_PICTURE, std::make_shared<CustomFontLabel>(*cancelText, fonts.button));
    cancelButton->clickHandler = guard<bool>([this] { return onCancel(); });
  }
  layoutButtons();

  if (needCoinPlate) {
    coinPlate = std::make_shared<CoinPlate>();
    coinPlate->setAlignmentLeftTop();
    coinPlate->setCoin(getCoinCount());
    // Far above the screen: -h design-screen heights.
    coinPlate->setPos(coinPlateTarget(-coinPlate->getRect().y));
  }

  UIManager::lift_z_order_begin();
  UIManager::addWidget(textLabel, node());
  if (cancelButton) UIManager::addWidget(cancelButton, node());
  UIManager::addWidget(okButton, node());
  // Added without the dialog's node as parent, so the plate does not move with the dialog: go
  // gives it its own z and its own move, and cleanup removes it separately.
  if (coinPlate) UIManager::addWidget(coinPlate);
  UIManager::lift_z_order_end();
  UIManager::addWidget(backgroundMask, node());
  UIManager::addWidget(frame, node());
  setZ(1000);
}

Vec2 CommonDialog::coinPlateTarget(double y) const {
  // Centred on the design screen, whatever its width.
  const double w = coinPlate->getRect().x;
  // The plate hangs from its left edge, so half its width, as a share of the screen, is taken off
  // the middle: 200 on a screen of 1000 gives 0.4.
  return UDIM(0.5 - (w / 2) / displayConstants().FAKE_SCREEN_WIDTH, y);
}

void CommonDialog::layoutButtons() {
  const Vec2 f = frame->getRect(), b = okButton->getRect();
  // In a frame of 600 by 400 with buttons of 160 by 60, y is 200 - 60 - 32 = 108 and gap is 18. OK
  // then starts at -178 and cancel at 18, which leaves 36 between them; OK alone starts at -80.
  const double y = f.y / 2 - b.y - f.y * 0.08, gap = f.x * 0.03;
  if (cancelButton) {
    okButton->setPos(-b.x - gap, y);
    cancelButton->setPos(gap, y);
  } else {
    okButton->setPos(-b.x / 2, y);
  }
}

void CommonDialog::enableButtons(bool enable) {
  if (cancelButton) cancelButton->enable(enable);
  okButton->enable(enable);
}

void CommonDialog::go() {
  setZ(10000);
  setPos(UDIM(0.5, 0.5));
  if (coinPlate) coinPlate->setZ(20000);
  UIManager::addWidget(shared_from_this());
  currButton_ = cancelButton ? cancelButton : okButton;
  currButton_->showCursor(true);
  keyToken_ =
      SetEventCallback(guard<void, const Event&>([this](const Event& e) { onController(e); }));
  // Set here as well as in the lock callback, so a key or click that arrives before the sequence
  // starts is already refused.
  movingLock_ = true;

  GameObject* go = gameObject();
  auto lock = guarded([this] {
    enableButtons(false);
    movingLock_ = true;
  });
  auto unlock = guarded([this] {
    enableButtons(true);
    movingLock_ = false;
  });
  ExecutionPtr pop = std::make_unique<PopExecution>(go, 0.2, 1.3);
  if (coinPlate) {
    const Vec2 top = coinPlateTarget(0);
    GameObject* plate = coinPlate->gameObject();
    // The plate slides in during the same 0.2 seconds as the pop, and the sequence unlocks the
    // buttons only after both.
    pop = std::make_unique<ConcurrentExecution>(
        go,
        executionList(std::move(pop), std::make_unique<MoveToExecution>(plate, 0.2, top.x, top.y)));
  }
  director().actions().push(std::make_unique<SequenceExecution>(
      go, executionList(std::make_unique<CallbackExecution>(go, lock), std::move(pop),
                        std::make_unique<CallbackExecution>(go, unlock))));
}

bool CommonDialog::close(TextButton& button, const char* sound) {
  if (movingLock_ || (button.cursor && button.cursor->movingLock())) return false;
  auto hold = shared_from_this();  // the confirm handler may drop the caller's reference
  // Suppressed before the confirm handler runs, so that actions the handler pushes, such as
  // another dialog's pop-in, come after this call.
  director().actions().suppressAll();
  AudioManager::play(sound);
  RemoveEventCallback(keyToken_);
  return true;
}

bool CommonDialog::onOk() {
  if (!close(*okButton, "UI_click")) return false;
  // Taken again because the reference inside close ended with that call; this one keeps the dialog
  // alive through the handler and the purge.
  auto hold = shared_from_this();
  if (confirmHandler_) {
    std::function<void()> handler = confirmHandler_;
    handler();
  }
  UIManager::removeWidgetPurge(*this);
  return true;
}

bool CommonDialog::onCancel() {
  if (!cancelButton || !close(*cancelButton, "UI_cancel")) return false;
  auto hold = shared_from_this();
  UIManager::removeWidgetPurge(*this);
  return true;
}

void CommonDialog::onController(const Event& e) {
  if (e.type != EventType::KeyUp) return;
  const int k = e.keycode;
  auto clickOf = [](const std::shared_ptr<TextButton>& b) {
    // Past the enabled gate: the handlers' own lock keeps keys out during the pop-in.
    if (b && b->clickHandler) {
      ClickHandler handler = b->clickHandler;
      handler();
    }
  };
  if (k == OUYA_KEY_A || k == KEY_BACKSPACE) {
    clickOf(cancelButton ? cancelButton : okButton);
  } else if (k == OUYA_KEY_RIGHT || k == KEY_RIGHT || k == OUYA_KEY_LEFT || k == KEY_LEFT) {
    if (!cancelButton || !currButton_) return;
    currButton_->showCursor(false);
    // With two buttons, left and right do the same thing: the focus moves to the other one.
    currButton_ = currButton_ == okButton ? cancelButton : okButton;
    currButton_->showCursor(true);
  } else if (k == OUYA_KEY_O || k == KEY_ENTER) {
    clickOf(currButton_);
  }
}

void CommonDialog::cleanup() {
  Node* n = node();
  // Without a node the dialog has already been taken down, so a repeated call does nothing. The
  // parts go before UIWidget::cleanup because their removal needs this node as the parent.
  if (!n) return;
  RemoveEventCallback(keyToken_);
  UIManager::removeWidgetPurge(*backgroundMask, n);
  UIManager::removeWidgetPurge(*frame, n);
  UIManager::removeWidgetPurge(*textLabel, n);
  if (cancelButton) UIManager::removeWidgetPurge(*cancelButton, n);
  if (coinPlate) UIManager::removeWidgetPurge(*coinPlate);
  UIManager::removeWidgetPurge(*okButton, n);
  currButton_.reset();
  UIWidget::cleanup();
}

}  // namespace quop
