// The hold button: it reports a press and a release separately, as they come, can be shown
// pressed or released from outside, and fades out step by step (the HUD's on-screen tap
// button in the first levels).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class EventReceiver;
class Sprite;
struct Event;

class ActionButton : public UIWidget {
 public:
  // `caption` is not shown. Frames "normal", "pushed", optionally "disabled"; the hit box is
  // the picture from the node's origin.
  ActionButton(std::optional<std::string> caption, const std::string& descFile);

  // Called on every press and every release that reaches it (mouse or touch), while enabled.
  std::function<void()> pushHandler, releaseHandler;

  // Enabling shows "normal" at full alpha; disabling shows "disabled", or alpha 0 without it.
  // The node stays shown, so isEnabled (the node's flag) stays true.
  void enable(bool enabled) override;
  void setRect(double width, double height);
  Vec2 getRect() const override;
  // The pictures alone, no handler.
  void setToPushed();
  void setToReleased();
  // The sprite's alpha down by 0.2, never below 0.
  void dropOpacity();

  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }
  bool enabledFlag() const { return enabled_; }

 private:
  bool onPointer(const Event& e);
  void showFrame(const char* frame);
  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  Handle<EventReceiver> input_;
  bool enabled_ = true;
};

}  // namespace quop
