/*
 * Drives the Sprite of the same game object from a loaded description, as a still frame or as an
 * animation. Playback counts fixed steps and works out the frame from that count; showOnSprite
 * then passes the frame and the centre to the sprite. Methods that may change whether updates are
 * needed hold a WorkWatch, which reports the change. Without a game object or a Sprite the state
 * still changes and nothing is shown.
 */
#include "engine/gfx/bitmap_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/field_values.h"
#include "engine/scene/game_object.h"
#include "engine/scene/update_list.h"

namespace quop {

ObservedType& BitmapSource::observedType() {
  static ObservedType type{"BitmapSource", {}};
  return type;
}

// Acting at the end of the scope covers every return path of the watched method, and an unchanged
// answer reports nothing.
BitmapSource::WorkWatch::~WorkWatch() {
  if (source.hasUpdateWork() != before) updateWorkChanged(source);
}

bool BitmapSource::load(std::string_view descName) {
  WorkWatch watch(*this);
  descName_ = std::string(descName);
  if (descName_.empty()) {
    clear();
  } else {
    data_ = resources().bitmapSource(descName_);
    // Loading overwrites a centre or pause set earlier. The centre must be in place before
    // restart(), which already shows the first frame with it.
    center_ = data_->center;
    paused_ = data_->paused;
    restart();
  }
  observedType().writtenAs(*this, "desc_filename", [&] { return Value(descName_); });
  return !isPlaceholder();
}

void BitmapSource::clear() {
  WorkWatch watch(*this);
  data_.reset();
  frame_ = 0;
  step_ = 0;
  playing_ = false;
  finished_ = false;
  center_ = {};
  if (GameObject* go = gameObject())
    if (auto* sprite = go->get<Sprite>()) sprite->clearPicture();
}

void BitmapSource::restart() {
  WorkWatch watch(*this);
  step_ = 0;
  finished_ = false;
  playing_ = isAnimated();
  // An animation starts at the first entry of its own frame list, which need not be frame 0.
  frame_ = isAnimated() ? animationFrame(0) : 0;
  showOnSprite();
}

// The first name found for the index wins. A frame without a name gets its number as text, which
// showFrameByName can take back.
std::string BitmapSource::frameName(int index) const {
  if (data_)
    for (const auto& [name, i] : data_->names)
      if (i == index) return name;
  return std::to_string(index);
}

bool BitmapSource::showFrame(int index) {
  WorkWatch watch(*this);
  playing_ = false;
  // A bad index still has an effect: playback has stopped and the picture is cleared.
  if (index < 0 || index >= frameCount()) {
    frame_ = -1;
    showOnSprite();
    return false;
  }
  frame_ = index;
  showOnSprite();
  return true;
}

bool BitmapSource::showFrame(std::string_view name) {
  return showFrame(data_ ? data_->frameIndex(name) : -1);
}

bool BitmapSource::showFrameByName(std::string_view name) {
  // A real name goes before a number, so a frame named "3" is found ahead of index 3. Text such as
  // "3x" is refused, and a refusal here leaves picture and playback as they were.
  if (hasFrame(name)) return showFrame(name);
  int index = -1;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (ec != std::errc() || ptr != name.data() + name.size() || index < 0 || index >= frameCount())
    return false;
  return showFrame(index);
}

void BitmapSource::setPaused(bool paused) {
  WorkWatch watch(*this);
  paused_ = paused;
  observedType().written(*this, "paused", Value(paused));
}

// Needs a description with at least one animation frame. At 0.1 s a frame, step 6 falls on the
// start of entry 1, and the added 1e-9 keeps a rounding error from flooring it to 0.
int BitmapSource::animationFrame(long step) const {
  const auto& frames = data_->animation.frames;
  const long n = static_cast<long>(frames.size());
  // Counted in whole steps so that long animations do not drift.
  long index = static_cast<long>(
      std::floor(step * FIXED_UPDATE_INTERVAL / data_->animation.frameTime + 1e-9));
  // With four entries, index 5 wraps to 1 in a loop and otherwise stays on the last, 3.
  if (data_->animation.loop) index %= n;
  return frames[static_cast<size_t>(std::min(index, n - 1))];
}

void BitmapSource::setAnimationPercent(double fraction) {
  if (!isAnimated()) return;
  const auto& anim = data_->animation;
  const size_t n = anim.frames.size();
  double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  // With four frames 0.5 gives entry 2; 1.0 would give 4, one past the end, and is held at 3.
  size_t index = std::min(n - 1, static_cast<size_t>(std::floor(f * static_cast<double>(n))));
  // The first step at which animationFrame gives this entry: entry 2 at 0.1 s a frame is step 12.
  // Rounding down could make the next update fall back to the entry before.
  step_ = static_cast<long>(std::ceil(index * anim.frameTime / FIXED_UPDATE_INTERVAL - 1e-9));
  finished_ = false;
  // Made before playing_ is set, since an animation that had ended needs updates again from here.
  WorkWatch watch(*this);
  playing_ = true;
  frame_ = anim.frames[index];
  showOnSprite();
}

void BitmapSource::fixedUpdate() {
  if (!playing_ || paused_ || !isAnimated()) return;
  ++step_;
  const auto& anim = data_->animation;
  const double length = anim.frameTime * static_cast<double>(anim.frames.size());
  int next = animationFrame(step_);
  // A one-shot ends once its last frame has had its full time: three frames of 0.1 s end at step
  // 18, though the last one shows from step 12.
  bool ends = !anim.loop && step_ * FIXED_UPDATE_INTERVAL >= length - 1e-9;
  if (next != frame_) {
    frame_ = next;
    showOnSprite();
  }
  if (ends) {
    playing_ = false;
    finished_ = true;
    // Reported directly and before the message: a WorkWatch would act on leaving the method, when
    // the handler may already have destroyed this source.
    updateWorkChanged(*this);
    // The handler may load another animation or release the node: nothing of this
    // source is touched after it.
    if (GameObject* go = gameObject()) go->sendMessage(MSG_ANIMATION_END);
  }
}

void BitmapSource::setCenterPoint(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    logWarning("BitmapSource: refused a centre point that is not a number");
    return;
  }
  center_ = p;
  showOnSprite();
  observedType().writtenAs(*this, "center_point", [&] { return pointValue(center_); });
}

void BitmapSource::setCenterPointScaled(Vec2 designPixels) {
  setCenterPoint(designPixels * displayMetrics().worldUnit());
}

void BitmapSource::showOnSprite() {
  GameObject* go = gameObject();
  Sprite* sprite = go ? go->get<Sprite>() : nullptr;
  if (!sprite) return;
  // frame_ is -1 after showFrame was given a bad index; clearing keeps the old picture from
  // staying up.
  if (isEmpty() || frame_ < 0 || frame_ >= frameCount()) {
    sprite->clearPicture();
    return;
  }
  sprite->setRegion(data_->frames[static_cast<size_t>(frame_)], frameName(frame_));
  sprite->setCenterPoint(center_);
}

// Uses the same names under which the setters report their writes. An unknown name gives a default
// Value.
Value BitmapSource::field(std::string_view name) const {
  if (name == "desc_filename") return Value(descName_);
  if (name == "center_point") return pointValue(center_);
  if (name == "paused") return Value(paused_);
  if (name == "bitmapsource_type") return Value(static_cast<int>(kind()));
  return {};
}

}  // namespace quop
