// A picture or animation from a bitmap-source description: scaled to fit a box, re-anchored,
// tinted, paused, set to a point of its animation, and clicked. Backgrounds, icons, hints and
// cutscene frames are made of it.
#pragma once

#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class EventReceiver;
class Sprite;
struct Event;

class AnimationWidget : public UIWidget {
 public:
  // `caption` draws nothing. The picture of `descFile` (relative to the UI folder; empty:
  // none), fitted into limitWidth x limitHeight when both are given, with a hit box of its
  // unscaled size centred on the node, at (0, 0).
  AnimationWidget(std::optional<std::string> caption, const std::string& descFile,
                  std::optional<double> limitWidth = std::nullopt,
                  std::optional<double> limitHeight = std::nullopt);

  // Called on a click (a press and a release on the widget); its answer decides whether the
  // release is claimed. Presses are never claimed.
  ClickHandler clickHandler;

  // With both limits set, scales the node so that the picture fits the box, keeping its
  // proportions (a picture without a size keeps the scale).
  void autoFit();
  // The node's enabled flag: a disabled animation widget is hidden.
  void enable(bool enabled) override;
  // Loads another description (empty: no picture); the hit box follows its size, centred.
  void changeAnimation(const std::string& descFile);
  // The hit box's width and height.
  Vec2 getRect() const override;
  // A hit box of that size centred on the node.
  void setRect(double width, double height);
  void pauseAnimation(bool pause);
  // Shows the frame at that fraction of the animation (1 its end).
  void setAnimationPercent(double percent);
  // Anchor the picture on the node; the hit box stays centred.
  void setAlignmentLeftTop();
  void setAlignmentRightTop();
  void setAlignmentCenter();
  void setAlpha(double alpha);
  void setColor(double r, double g, double b, double alpha);
  void press() override;

  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }
  const std::string& descFilename() const { return descFilename_; }
  bool mouseTracking() const { return mouseTracking_; }
  std::optional<double> limitWidth, limitHeight;

 private:
  bool onPointer(const Event& e);
  Handle<Sprite> sprite_;
  Handle<BitmapSource> bitmapSource_;
  Handle<EventReceiver> input_;
  bool mouseTracking_ = false;
  std::string descFilename_;
};

}  // namespace quop
