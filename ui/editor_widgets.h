// The level editor's inspector widgets: Rollup, a panel with a header under which child
// widgets stack top-down; RefButton, which starts a reference drag onto another object;
// ParamInput, a spinner of two repeating buttons beside the value's text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class Button;
class EventReceiver;
class Label;
class Sprite;
struct Event;

class Rollup : public UIWidget {
 public:
  // The header Label(caption) becomes the first child, through the widget manager.
  explicit Rollup(std::optional<std::string> caption = std::nullopt);
  // Detaches and cleans up the header, then frees the node. Panels derived from a roll-up
  // remove and clean up their own controls first.
  void cleanup() override;
  // With a caption, shows it in the header in red.
  void setCaption(const std::optional<std::string>& caption);
  // Places the widget at x 10 (+ indent), below everything already in the roll-up, and
  // attaches it through the widget manager.
  void addWidget(const std::shared_ptr<UIWidget>& widget, double indent = 0);
  // Only the roll-up's own children: a stranger is neither detached nor cleaned up.
  void removeWidget(UIWidget& widget);
  void removeWidgetPurge(UIWidget& widget);
  // Restacks every child top-down without gaps, each keeping its x.
  void layout();
  // The widest child's width and the sum of the children's heights.
  Vec2 getRect() const override;

  std::shared_ptr<Label> headLabel;
};

class RefButton : public UIWidget {
 public:
  // `caption` draws nothing. Frames "ref_" or "noref_" + "normal", "pushed", "disabled" (the
  // disabled ones optional); no cursor, no touch.
  RefButton(std::optional<std::string> caption, const std::string& descFile);

  // Called as a drag starts, after the editor's state became STATE_ASSIGN_REF.
  std::function<void()> actionBeginHandler;

  // Enabled: the pushed or normal picture by the press; disabled: the disabled one when the
  // description has it, else the picture stays.
  void enable(bool enabled) override;
  bool isEnabled() const override { return enabled_; }
  void setRect(double width, double height);
  Vec2 getRect() const override;
  // Whether the reference is set (the "ref_" pictures); logged, picture refreshed.
  void setReferenced(bool ref);
  bool referenced() const { return referenced_; }
  bool mouseTracking() const { return mouseTracking_; }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }

 private:
  bool onMouse(const Event& e);
  void refresh();
  void showFrame(const std::string& frame);
  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  Handle<EventReceiver> input_;
  bool mouseTracking_ = false;
  bool enabled_ = true;
  bool referenced_ = false;
};

class ParamInput : public UIWidget {
 public:
  // Repeating up and down buttons from the two descriptions, and the caption in a red label
  // right of the up button; the parts hang directly under the node.
  ParamInput(std::optional<std::string> caption, const std::string& upButtonFilename,
             const std::string& downButtonFilename);
  // The up button at (0, 0), the down button below it, the label right of the up button.
  void layout();
  // The value's text, in red; then layout.
  void setText(const std::string& text);
  // The wider button's width (the label not counted); the larger of the two buttons'
  // heights together and the label's height.
  Vec2 getRect() const override;
  void setUpButtonHandler(std::function<void()> func);
  void setDownButtonHandler(std::function<void()> func);
  // Cleans up both buttons (their cursors with them), then frees the node and the label.
  void cleanup() override;

  std::shared_ptr<Button> upButton, downButton;
  std::shared_ptr<Label> label;
};

}  // namespace quop
