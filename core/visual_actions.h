// The timed actions that change how a node looks or sounds: sprite and text fades, linear
// and spring moves, rotation, shake, pop, scale and playing a sound effect. Each works on
// its game object's transform, sprites or text drawer, and a suppress leaves it as it ends.
#pragma once

#include <optional>
#include <string>

#include "core/execution.h"
#include "engine/audio/audio.h"
#include "engine/base/geometry.h"
#include "engine/base/handle.h"
#include "engine/scene/field.h"

namespace quop {

class Table;
class TextDrawer;
class Transform;

// Sets the alpha of the game object's sprite and of every sprite in its node's subtree.
void changeAlphaRecursive(GameObject* go, double alpha);

class FadeInExecution : public TimedExecution {
 public:
  FadeInExecution(GameObject* gameObject, double duration) : TimedExecution(gameObject, duration) {}
  void onSuppress() override { applyFinal(); }

 protected:
  void applyProgress(double f) override { changeAlphaRecursive(gameObject(), f); }
  void applyFinal() override { changeAlphaRecursive(gameObject(), 1); }
};

class FadeOutExecution : public TimedExecution {
 public:
  FadeOutExecution(GameObject* gameObject, double duration)
      : TimedExecution(gameObject, duration) {}
  void onSuppress() override { applyFinal(); }

 protected:
  void applyProgress(double f) override { changeAlphaRecursive(gameObject(), 1 - f); }
  void applyFinal() override { changeAlphaRecursive(gameObject(), 0); }
};

// Fades the node's text between transparent black and opaque white (all four channels
// move together). The text drawer is found once, when the action is made.
class FontFadeExecution : public TimedExecution {
 public:
  FontFadeExecution(GameObject* gameObject, double duration, bool fadeIn);
  void onSuppress() override { applyFinal(); }

 protected:
  void applyProgress(double f) override { setLevel(fadeIn_ ? f : 1 - f); }
  void applyFinal() override { setLevel(fadeIn_ ? 1 : 0); }

 private:
  void setLevel(double level);
  Handle<TextDrawer> textDrawer_;
  bool fadeIn_;
};

class FadeInFontExecution : public FontFadeExecution {
 public:
  FadeInFontExecution(GameObject* gameObject, double duration)
      : FontFadeExecution(gameObject, duration, true) {}
};

class FadeOutFontExecution : public FontFadeExecution {
 public:
  FadeOutFontExecution(GameObject* gameObject, double duration)
      : FontFadeExecution(gameObject, duration, false) {}
};

// Moves from where the node stands when the action starts to (x, y).
class MoveToExecution : public TimedExecution {
 public:
  MoveToExecution(GameObject* gameObject, double duration, double x, double y)
      : TimedExecution(gameObject, duration), endPosition_{x, y} {}
  void onStart() override;
  void onSuppress() override { applyFinal(); }

 protected:
  void applyProgress(double f) override;
  void applyFinal() override;

 private:
  Vec2 startPosition_, endPosition_;
};

// The fields of a spring move's zoom record (the camera tour fills one per waypoint).
namespace smooth_move_zoom_fields {
inline constexpr Field<bool> ZOOM_IN{"zoomIn"};
inline constexpr Field<double> ZOOM_IN_RATIO_OFFSET{"zoomInRatioOffset"};
inline constexpr Field<bool> ZOOM_OUT{"zoomOut"};
inline constexpr Field<double> ZOOM_OUT_RATIO_OFFSET{"zoomOutRatioOffset"};
}  // namespace smooth_move_zoom_fields

// The zooms of a spring move.
struct SmoothMoveZoom {
  bool zoomOut = false;
  bool zoomIn = false;
  double zoomOutRatioOffset = 0;
  double zoomInRatioOffset = 0;
  // From a zoom record; null or an empty record is no zoom.
  static SmoothMoveZoom fromRecord(const Table* record);
};

// The camera tour's move: waits `idleTime` at its start, then travels from (srcx, srcy) to
// (dstx, dsty) on a spring (duration 0) or linearly over `duration`, showing whole-pixel
// positions, zooming on the way as `scaleType` asks. On arrival it stands exactly at the
// destination and resets itself for another turn of a loop.
class MoveToSmoothExecution : public TimedExecution {
 public:
  MoveToSmoothExecution(GameObject* gameObject, double duration, double srcx, double srcy,
                        double dstx, double dsty, double smoothTime, double idleTime,
                        SmoothMoveZoom scaleType);
  void onUpdate() override;
  void onSuppress() override;
  bool waiting() const { return isWait_; }
  // Changes the zooms that the move applies; the halves of the way over which it zooms,
  // chosen when it was made, stay.
  void setScaleType(SmoothMoveZoom scaleType) { scaleType_ = scaleType; }

 private:
  void arrive(Transform& t);
  void travel(Transform& t, Vec2 p);

  Vec2 startPosition_, endPosition_, oldPosition_, vel_;
  double smoothTime_, idleTime_;
  SmoothMoveZoom scaleType_;
  double fullDistance_;
  double boundOut_, boundIn_;
  bool isWait_;
  TimeBase waitTime_;
  double scaleRatio_ = 1;
};

// Turns to `endAngle` (radians) about the rotation anchor (rotateAnchorX, rotateAnchorY); the
// previous anchor comes back only when the turn finishes by itself.
class RotateExecution : public TimedExecution {
 public:
  RotateExecution(GameObject* gameObject, double endAngle, double duration, double rotateAnchorX,
                  double rotateAnchorY)
      : TimedExecution(gameObject, duration),
        endAngle_(endAngle),
        anchor_{rotateAnchorX, rotateAnchorY} {}
  void onStart() override;
  void onSuppress() override;

 protected:
  void applyProgress(double f) override;
  void applyFinal() override;

 private:
  double startAngle_ = 0, endAngle_;
  Vec2 anchor_, previousAnchor_;
};

// Shakes with a random rotation of up to `rotationLimit` and a random whole offset of up to
// `offsetLimit` per axis, both dying down; at the end (or when suppressed) the node stands
// as it did at the start.
class ShakeExecution : public TimedExecution {
 public:
  ShakeExecution(GameObject* gameObject, double duration, double rotationLimit, int offsetLimit)
      : TimedExecution(gameObject, duration),
        rotationLimit_(rotationLimit),
        offsetLimit_(offsetLimit < 0 ? -offsetLimit : offsetLimit) {}
  void onStart() override;
  void onSuppress() override;

 protected:
  void applyProgress(double f) override;
  void applyFinal() override;

 private:
  double startRotation_ = 0;
  Vec2 startPosition_;
  double rotationLimit_;
  int offsetLimit_;
};

// Swells to `popScale` half-way and back to 1.
class PopExecution : public TimedExecution {
 public:
  PopExecution(GameObject* gameObject, double duration, double popScale)
      : TimedExecution(gameObject, duration), popScale_(popScale) {}
  void onStart() override;
  void onSuppress() override;

 protected:
  void applyProgress(double f) override;
  void applyFinal() override;

 private:
  double popScale_;
};

// Scales uniformly from `fromScale` to `toScale`.
class ScaleToExecution : public TimedExecution {
 public:
  ScaleToExecution(GameObject* gameObject, double duration, double fromScale, double toScale)
      : TimedExecution(gameObject, duration), fromScale_(fromScale), toScale_(toScale) {}
  void onSuppress() override;

 protected:
  void applyProgress(double f) override;
  void applyFinal() override;

 private:
  double fromScale_, toScale_;
};

// Plays a sound effect by tag as it starts and finishes at once; a muted or unknown effect
// plays nothing. Suppressed before its start, it plays nothing.
class PlaySoundExecution : public Execution {
 public:
  PlaySoundExecution(std::string tag, bool loop = false, double volume = 1)
      : tag_(std::move(tag)), loop_(loop), volume_(volume) {}
  void onStart() override;
  void onSuppress() override;
  std::optional<AudioInstanceId> instanceID() const { return instanceID_; }

 private:
  std::string tag_;
  bool loop_;
  double volume_;
  std::optional<AudioInstanceId> instanceID_;
};

}  // namespace quop
