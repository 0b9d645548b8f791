// The bitmap-source component: loads a description, shows its frames on the game object's
// sprite and plays its frame animation one fixed step at a time; a once-animation that ends
// sends MSG_ANIMATION_END to the game object.
#pragma once

#include <string>
#include <string_view>

#include "engine/gfx/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/observe.h"
#include "engine/scene/value.h"

namespace quop {

class BitmapSource : public Component {
 public:
  static constexpr int TYPE = GC_BITMAPSOURCE_TYPE;
  BitmapSource() : Component(TYPE) {}

  // Loads a description (cached) and starts its animation from the first frame, paused when
  // the description says so. A missing or malformed description shows a placeholder and
  // gives false. An empty name leaves the source empty.
  bool load(std::string_view descName);
  void clear();
  const std::string& descFilename() const { return descName_; }
  const BitmapSourceDataPtr& data() const { return data_; }
  bool isEmpty() const { return !data_ || data_->frames.empty(); }
  bool isPlaceholder() const { return data_ && data_->placeholder; }
  BitmapSourceKind kind() const { return data_ ? data_->kind : BitmapSourceKind::Frames; }

  // --- Frames.
  int frameCount() const { return data_ ? static_cast<int>(data_->frames.size()) : 0; }
  int currentFrame() const { return frame_; }
  bool hasFrame(std::string_view name) const { return data_ && data_->frameIndex(name) >= 0; }
  // Shows the named frame and stops the frame animation; an absent name shows nothing.
  bool showFrame(std::string_view name);
  bool showFrame(int index);
  // The name under which the current frame is known: its name in the description, else its
  // number ("3").
  std::string frameName(int index) const;
  // Shows the frame known by `name` (a frame name or a frame number); false when none is.
  bool showFrameByName(std::string_view name);

  // --- The frame animation.
  bool isAnimated() const { return data_ && data_->animated; }
  bool isPaused() const { return paused_; }
  void setPaused(bool paused);
  bool isFinished() const { return finished_; }
  // Shows the frame at that fraction of the animation (0 its start, 1 its end) and goes on
  // from there when it plays.
  void setAnimationPercent(double fraction);
  // Back to the first frame of the animation, playing (unless paused).
  void restart();

  // --- Centre point, in bitmap pixels: the point of a frame that sits on the node.
  Vec2 centerPoint() const { return center_; }
  void setCenterPoint(Vec2 p);
  // Sets the centre point from a value in design pixels, times the world unit.
  void setCenterPointScaled(Vec2 designPixels);

  void fixedUpdate() override;
  // While its frame animation plays.
  bool hasUpdateWork() const override { return playing_ && !paused_ && isAnimated(); }
  void onAttached() override { showOnSprite(); }
  // Puts the current frame and centre point on the game object's sprite.
  void showOnSprite();

  // Field reads by name ("desc_filename", "center_point", "paused", "bitmapsource_type").
  Value field(std::string_view name) const override;
  static ObservedType& observedType();
  ObservedType* observedKind() const override { return &observedType(); }

 private:
  // Tells the fixed update when a change started or stopped the animation.
  struct WorkWatch {
    explicit WorkWatch(BitmapSource& s) : source(s), before(s.hasUpdateWork()) {}
    ~WorkWatch();
    BitmapSource& source;
    bool before;
  };
  int animationFrame(long step) const;
  BitmapSourceDataPtr data_;
  std::string descName_;
  int frame_ = 0;
  long step_ = 0;  // fixed steps into the animation
  bool playing_ = false;
  bool paused_ = false;
  bool finished_ = false;
  Vec2 center_;
};

}  // namespace quop
