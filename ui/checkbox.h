// The two-state toggle (sound and music switches, the options toggle, the editor's
// switches): frames "checked_normal", "checked_pushed", "unchecked_normal",
// "unchecked_pushed", "disabled" (optional) and "cursor", and an optional red caption to its
// right.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class EventReceiver;
class Label;
class Sprite;
struct Event;

class Checkbox : public UIWidget {
 public:
  Checkbox(std::optional<std::string> caption, const std::string& descFile);

  // Called with the new state after a click or setChecked.
  std::function<void(bool)> clickHandler;
  // The caption's label, or null without a caption.
  std::shared_ptr<Label> label;

  // Sets the state and calls the handler once; ignored while it runs (a handler that sets
  // the state again changes nothing).
  void setChecked(bool checked);
  // A number is true unless it is 0.
  void setChecked(double checked) { setChecked(checked != 0); }
  void setChecked(int checked) { setChecked(checked != 0); }
  bool checked() const { return checked_; }
  // Stores the flag and refreshes the picture; disabled shows "disabled" when there is one.
  void enable(bool enabled) override;
  bool isEnabled() const override { return enabled_; }
  void setRect(double width, double height);
  Vec2 getRect() const override;
  // Toggles through setChecked.
  void press() override;

  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }
  bool mouseTracking() const { return mouseTracking_; }

 private:
  bool onPointer(const Event& e);
  void onLostFocus();
  void refresh();
  void showFrame(const char* frame);
  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  Handle<EventReceiver> input_;
  bool mouseTracking_ = false;
  bool checked_ = false;
  bool enabled_ = true;
  bool preventRecursiveFlag_ = false;
};

}  // namespace quop
