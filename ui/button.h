// The image button of the whole game and the text button: pictures from the named frames
// "normal", "pushed", "disabled" (optional) and "cursor" of a description, a click on a
// press and a release over the button, an optional repeat while it is held, and a hidden
// focus cursor for key-driven screens.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class CustomFontLabel;
class EventReceiver;
class Sprite;
class UserComponent;
struct Event;

// Seconds a repeating button is held before it clicks on every fixed update.
inline constexpr double BUTTON_REPEAT_DELAY = 1.0;

class Button : public UIWidget {
 public:
  // `caption` draws nothing. Pictures from `descFile` (relative to the UI folder; empty: an
  // empty source, which shows nothing); the hit box is the picture's size from the node's
  // origin; with `needRepeat`, holding it clicks on every update after the first second.
  Button(std::optional<std::string> caption, const std::string& descFile, bool needRepeat = false);

  // Called on a click; true claims the mouse release (a touch release is claimed anyway).
  ClickHandler clickHandler;
  // Called when the pointer enters or leaves the hit box (devices without touch only).
  std::function<void()> enterHandler, leaveHandler;

  // Enabled: "pushed" while held, else "normal", at full alpha. Disabled: "disabled", or
  // invisible (alpha 0) without that frame; events over it are still claimed.
  void enable(bool enabled) override;
  bool isEnabled() const override { return enabled_; }
  // Hit box at (0, 0) of that size.
  void setRect(double width, double height);
  Vec2 getRect() const override;
  // Hit box of `percent` times the picture, centred on the picture.
  void setRectProportional(double percent);
  void press() override;

  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }
  bool mouseTracking() const { return mouseTracking_; }
  bool needRepeat() const { return needRepeat_; }
  // The repeater while a repeating button is held, else null.
  UserComponent* repeater() const { return repeater_.get(); }

 private:
  bool onMouse(const Event& e);
  bool onTouch(const Event& e);
  void onLostFocus();
  // Press and release, shared by mouse and touch; the release gives whether it clicked.
  void pressDown();
  bool releaseUp(const Event& e, bool& clickResult);
  void showFrame(const char* frame);
  void addRepeater();
  void removeRepeater();

  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  Handle<EventReceiver> input_;
  Handle<UserComponent> repeater_;
  bool mouseTracking_ = false;
  bool needRepeat_ = false;
  bool enabled_ = true;
  int heldSteps_ = 0;  // updates since the repeater was added
};

// A blank button picture with a text label centred on it, the label owned by the button.
class TextButton : public Button {
 public:
  TextButton(const std::string& descFile, std::shared_ptr<CustomFontLabel> label);
  std::shared_ptr<CustomFontLabel> label;
  // Purges the label, then cleans up as a button.
  void cleanup() override;
};

}  // namespace quop
