// The game's modal message box: a framed message with an OK button and an optional cancel
// button over a dark mask that covers the screen, optionally with the coin plate at the top
// edge. It pops in (its buttons locked meanwhile), takes the keys while it is open, and OK
// runs the caller's confirm handler; OK and cancel both close and destroy it.
//
// The pattern: construct, optionally setConfirmHandler, then go. A confirm handler may open
// another dialog: this one's key handler is gone before it runs, and this one is destroyed
// after it returns.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/key_handler_stack.h"
#include "ui/widget.h"

namespace quop {

class AnimationWidget;
class BitmapSource;
class CoinPlate;
class CustomFontLabel;
class EventReceiver;
class Sprite;
class TextButton;

inline constexpr const char* MASK_PICTURE = "UI/common/common_mask.yaml";
inline constexpr const char* DIALOG_FRAME_PICTURE = "UI/tutorial/tutorial_frame.yaml";
inline constexpr const char* BLANK_BUTTON_PICTURE = "UI/common/common_blank_button.yaml";

// The full-screen mask of a modal widget, black at alpha 0.65: tiled over the design screen
// on touch devices (but the 16:9 class), else the picture stretched past the edges.
std::shared_ptr<AnimationWidget> makeModalMask();

class CommonDialog : public UIWidget {
 public:
  // `msg` is drawn as given ("\n" breaks lines, nothing wraps); without `cancelText` the
  // dialog has OK alone; with `needCoinPlate` it shows the coin balance of this moment. Not
  // shown yet: only the coin plate is attached, far above the screen.
  CommonDialog(const std::string& msg, const std::string& okText,
               std::optional<std::string> cancelText = std::nullopt,
               std::optional<bool> needCoinPlate = std::nullopt);

  void setConfirmHandler(std::function<void()> func) { confirmHandler_ = std::move(func); }
  // enable() on the cancel button (when there is one) and the OK button.
  void enableButtons(bool enable);
  // Shows it at the centre, z 10000, the focus on cancel (else OK), its key handler pushed,
  // popping in over 0.2 s with the buttons locked. Once per dialog.
  void go();
  // Destroys the parts and the node; the key handler goes too if it is still there.
  void cleanup() override;
  // The key handler: on key-up only, back cancels (OK without cancel), left and right move
  // the focus between the buttons, confirm clicks the focused one.
  void onController(const Event& event);

  bool movingLock() const { return movingLock_; }
  // The button that has the key focus (null before go).
  TextButton* currButton() const { return currButton_.get(); }
  const KeyHandlerToken& keyToken() const { return keyToken_; }

  std::shared_ptr<AnimationWidget> backgroundMask;
  std::shared_ptr<AnimationWidget> frame;  // the framed picture behind the message
  std::shared_ptr<CustomFontLabel> textLabel;
  std::shared_ptr<TextButton> okButton;
  std::shared_ptr<TextButton> cancelButton;  // null without a cancel text
  std::shared_ptr<CoinPlate> coinPlate;      // null without one
  EventReceiver* input() const { return input_.get(); }

 private:
  bool onOk();
  bool onCancel();
  // The steps both buttons share; false while the dialog or the button's cursor pops.
  bool close(TextButton& button, const char* sound);
  void layoutButtons();
  Vec2 coinPlateTarget(double y) const;

  Handle<EventReceiver> input_;
  std::function<void()> confirmHandler_;
  std::shared_ptr<TextButton> currButton_;
  KeyHandlerToken keyToken_;
  bool movingLock_ = false;
};

}  // namespace quop
