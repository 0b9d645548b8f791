/*
 * Writes the effects of timed actions onto transforms, sprites, text drawers and the audio
 * manager. The linear move, the rotation and the shake record the node's state in onStart(),
 * compute each step from that record and the fraction f in applyProgress(), and set exact end
 * values in applyFinal(). The spring move instead drives itself from onUpdate(), through waiting,
 * travelling and arriving, and carries its position and velocity from step to step. What a
 * suppress leaves behind differs by class, so check each onSuppress() before changing an
 * applyFinal().
 */
#include "core/visual_actions.h"

#include <cmath>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/helpers.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"

namespace quop {
namespace {

// Looked up again for each use, so the callers test for null each time and skip the write when
// there is no game object.
Transform* transformOf(const NativeAction& a) {
  GameObject* go = a.gameObject();
  return go ? go->transform() : nullptr;
}

// Every sprite gets the same absolute alpha; it is not multiplied down the tree. With alpha 0.8, a
// child that stood at 0.5 also ends at 0.8. A node without a sprite still passes the value on to
// its children.
void setAlphaOfTree(Node& node, double alpha) {
  if (GameObject* go = node.gameObject())
    if (auto* sprite = go->get<Sprite>()) sprite->setAlpha(alpha);
  for (const auto& child : node.children()) setAlphaOfTree(*child, alpha);
}

// Within this of the destination on both axes, a spring move has arrived.
constexpr double kArrival = 0.1;

}  // namespace

void changeAlphaRecursive(GameObject* go, double alpha) {
  if (!go) return;
  if (Node* node = go->node()) {
    // The walk starts at the node itself, so the object's own sprite is covered; the other branch
    // serves an object that has no node.
    setAlphaOfTree(*node, alpha);
  } else if (auto* sprite = go->get<Sprite>()) {
    sprite->setAlpha(alpha);
  }
}

// ---------------------------------------------------------------- text fades

FontFadeExecution::FontFadeExecution(GameObject* gameObject, double duration, bool fadeIn)
    : TimedExecution(gameObject, duration),
      textDrawer_(gameObject ? gameObject->get<TextDrawer>() : nullptr),
      fadeIn_(fadeIn) {}

void FontFadeExecution::setLevel(double level) {
  if (TextDrawer* t = textDrawer_.get()) {
    auto c = static_cast<float>(level);
    t->setColor(Color{c, c, c, c});
  }
}

// ---------------------------------------------------------------- linear move

void MoveToExecution::onStart() {
  TimedExecution::onStart();
  // Read at the start, not at construction, so a move made early still begins where the node
  // stands by then.
  if (Transform* t = transformOf(*this)) startPosition_ = t->position();
}

// Computed from the fixed start, so errors do not add up: from x 10 to 30, f = 0.25 gives 15.
void MoveToExecution::applyProgress(double f) {
  if (Transform* t = transformOf(*this))
    t->setPosition(startPosition_ + (endPosition_ - startPosition_) * f);
}

void MoveToExecution::applyFinal() {
  if (Transform* t = transformOf(*this)) t->setPosition(endPosition_);
}

// ---------------------------------------------------------------- spring move

SmoothMoveZoom SmoothMoveZoom::fromRecord(const Table* record) {
  SmoothMoveZoom z;
  if (!record) return z;
  using namespace smooth_move_zoom_fields;
  z.zoomOut = ZOOM_OUT.get(*record);
  z.zoomIn = ZOOM_IN.get(*record);
  // An offset is read only when its zoom is on; otherwise it stays 0, whatever the record says.
  if (z.zoomOut) z.zoomOutRatioOffset = ZOOM_OUT_RATIO_OFFSET.get(*record);
  if (z.zoomIn) z.zoomInRatioOffset = ZOOM_IN_RATIO_OFFSET.get(*record);
  return z;
}

MoveToSmoothExecution::MoveToSmoothExecution(GameObject* gameObject, double duration, double srcx,
                                             double srcy, double dstx, double dsty,
                                             double smoothTime, double idleTime,
                                             SmoothMoveZoom scaleType)
    : TimedExecution(gameObject, duration),
      startPosition_{srcx, srcy},
      endPosition_{dstx, dsty},
      oldPosition_{srcx, srcy},
      vel_{0, 0},
      smoothTime_(smoothTime),
      idleTime_(idleTime),
      scaleType_(scaleType),
      fullDistance_(getDistance(srcx, srcy, dstx, dsty)),
      boundOut_(CAMERA_ZOOMOUT_BOUND),
      boundIn_(CAMERA_ZOOMIN_BOUND),
      isWait_(idleTime > 0) {
  // With both zooms each gets one half of the way: zoomIn acts up to ratio 0.5 and zoomOut from
  // there on. Both formulas in travel() give 1 at that point, so the scale does not jump.
  if (scaleType_.zoomOut && scaleType_.zoomIn) {
    boundOut_ = 0.5;
    boundIn_ = 0.5;
  }
}

void MoveToSmoothExecution::onUpdate() {
  Transform* t = transformOf(*this);
  if (!t) {
    setDone(true);  // nothing left to move: a spring would never arrive
    return;
  }
  if (isWait_) {
    // Counted in whole steps like every other time, so 0.5 s is exactly 30 steps.
    waitTime_.advance(idleTime_);
    // The step that ends the wait still returns below, so a wait of 0.5 s takes 30 steps and the
    // node first moves on the 31st. The reset lets the next turn of a loop wait the full time
    // again.
    if (waitTime_.elapsed() >= idleTime_) {
      isWait_ = false;
      waitTime_.reset();
    }
    return;
  }
  Vec2 p;
  // Duration 0 selects the spring, which also keeps the division in the other branch away from
  // zero.
  if (duration() == 0) {
    p = springInterpolate(oldPosition_, endPosition_, smoothTime_, vel_, FIXED_UPDATE_INTERVAL);
  } else {
    advanceTime();
    p = interpolateVec2(startPosition_, endPosition_, elapsedTime() / duration());
  }
  // A spring closes in on its target without landing on it exactly, so arrival needs a tolerance.
  // Both axes must be within it.
  if (std::fabs(p.x - endPosition_.x) < kArrival && std::fabs(p.y - endPosition_.y) < kArrival)
    arrive(*t);
  else
    travel(*t, p);
}

void MoveToSmoothExecution::arrive(Transform& t) {
  t.setPosition(endPosition_);
  // The same scale that travel() reaches at ratio 1: an offset of 0.25 gives 1 / 1.25 = 0.8.
  if (scaleType_.zoomOut) t.setScale(1 / (1 + scaleType_.zoomOutRatioOffset));
  setDone(true);
  // Ready for the next turn of a loop: back at the start, at rest, waiting again.
  oldPosition_ = startPosition_;
  vel_ = {0, 0};
  isWait_ = idleTime_ > 0;
}

void MoveToSmoothExecution::travel(Transform& t, Vec2 p) {
  // The straight-line distance from the start as a share of the whole way. A move of zero length
  // counts as fully travelled, which avoids dividing by zero.
  double passedRatio =
      fullDistance_ > 0 ? getDistance(startPosition_.x, startPosition_.y, p.x, p.y) / fullDistance_
                        : 1;
  if (scaleType_.zoomOut && passedRatio >= boundOut_) {
    // scaleRatio_ is the inverse of the scale, so a larger one shows the node smaller. With bound
    // 0.5 and offset 1, ratio 0.75 gives 1 + 0.25 / 0.5 = 1.5, a scale of about 0.67.
    scaleRatio_ = 1 + (passedRatio - boundOut_) / (1 - boundOut_) * scaleType_.zoomOutRatioOffset;
    t.setScale(1 / scaleRatio_);
  }
  if (scaleType_.zoomIn && passedRatio <= boundIn_) {
    // Begins at 1 + offset and falls to 1 at the bound. With bound 0.5 and offset 0.5, ratio 0.25
    // gives 1.25, a scale of 0.8.
    scaleRatio_ = 1 + scaleType_.zoomInRatioOffset * (1 - passedRatio / boundIn_);
    t.setScale(1 / scaleRatio_);
  }
  // The unrounded position is kept for the next spring step; feeding back the floored one would
  // lose part of a pixel on every step.
  oldPosition_ = p;
  // Whole pixels, so that the moving view shows no seams between tiles.
  t.setPosition(std::floor(p.x), std::floor(p.y));
}

// Goes to scale 1 whichever zooms are set, while arrive() keeps the zoomed-out scale.
void MoveToSmoothExecution::onSuppress() {
  if (Transform* t = transformOf(*this)) {
    t->setPosition(endPosition_);
    t->setScale(1);
  }
}

// ---------------------------------------------------------------- rotation

void RotateExecution::onStart() {
  TimedExecution::onStart();
  if (Transform* t = transformOf(*this)) {
    startAngle_ = t->rotation();
    // Must be read before the next line replaces it, as applyFinal() puts it back.
    previousAnchor_ = t->anchor();
    t->setAnchor(anchor_);
  }
}

// Angles are blended as plain numbers without wrapping: from 0 to 3π/2 the node turns three
// quarters round, not a quarter back.
void RotateExecution::applyProgress(double f) {
  if (Transform* t = transformOf(*this))
    t->setRotation(startAngle_ + (endAngle_ - startAngle_) * f);
}

void RotateExecution::applyFinal() {
  if (Transform* t = transformOf(*this)) {
    t->setRotation(endAngle_);
    t->setAnchor(previousAnchor_);
  }
}

void RotateExecution::onSuppress() {
  if (Transform* t = transformOf(*this)) t->setRotation(endAngle_);
}

// ---------------------------------------------------------------- shake

void ShakeExecution::onStart() {
  TimedExecution::onStart();
  if (Transform* t = transformOf(*this)) {
    startRotation_ = t->rotation();
    startPosition_ = t->position();
  }
}

void ShakeExecution::applyProgress(double f) {
  Transform* t = transformOf(*this);
  if (!t) return;
  // Scales the random draws down to nothing: at f = 0.75 an offset limit of 8 allows at most 2
  // either way. Offsets are added to the starting position, so the node does not drift.
  double damp = 1 - f;
  t->setRotation((2 * rng().uniform() - 1) * rotationLimit_ * damp);
  double dx = static_cast<double>(rng().range(-offsetLimit_, offsetLimit_));
  double dy = static_cast<double>(rng().range(-offsetLimit_, offsetLimit_));
  t->setPosition(startPosition_.x + dx * damp, startPosition_.y + dy * damp);
}

void ShakeExecution::applyFinal() {
  if (Transform* t = transformOf(*this)) {
    t->setRotation(startRotation_);
    t->setPosition(startPosition_);
  }
}

// A skipped shake settles as a finished one does, rather than staying tilted.
void ShakeExecution::onSuppress() {
  // Before onStart() the saved position and rotation are not the node's own, so a shake that never
  // started leaves the node alone.
  if (isStarted()) applyFinal();
}

// ---------------------------------------------------------------- pop and scale

void PopExecution::onStart() {
  TimedExecution::onStart();
  // applyProgress() reads the clock directly, so each start has to begin from zero.
  time().reset();
}

void PopExecution::applyProgress(double) {
  Transform* t = transformOf(*this);
  if (!t) return;
  // Works from elapsed time rather than the fraction. With duration 0.4 and popScale_ 1.5, the
  // scale is 1.25 at 0.1 s, 1.5 at 0.2 s and 1.25 again at 0.3 s.
  double e = elapsedTime(), half = duration() / 2;
  double s =
      e < half ? 1 + e / half * (popScale_ - 1) : popScale_ - (e - half) / half * (popScale_ - 1);
  t->setScale(s);
}

void PopExecution::applyFinal() {
  if (Transform* t = transformOf(*this)) t->setScale(1);
}

void PopExecution::onSuppress() {
  // A pop that is already done must not overwrite a scale that something else has set since.
  if (isDone()) return;
  time().finish(duration());
  setDone(true);
  applyFinal();
}

// Starts from the given scale, not the node's current one: from 0.5 to 2, f = 0.5 gives 1.25.
void ScaleToExecution::applyProgress(double f) {
  if (Transform* t = transformOf(*this)) t->setScale(fromScale_ + (toScale_ - fromScale_) * f);
}

void ScaleToExecution::applyFinal() {
  if (Transform* t = transformOf(*this)) t->setScale(toScale_);
}

void ScaleToExecution::onSuppress() {
  if (isDone()) return;
  applyFinal();
  setDone(true);
}

// ---------------------------------------------------------------- sound

void PlaySoundExecution::onStart() {
  Execution::onStart();
  instanceID_ = AudioManager::play(tag_, loop_, volume_);
  // Done means started, not played out: a looping sound goes on after this, and instanceID() is
  // the handle for stopping it.
  setDone(true);
}

void PlaySoundExecution::onSuppress() {
  // Once onStart() has run the action is done, so a later suppress leaves the sound playing.
  if (isDone()) return;
  if (instanceID_) AudioManager::stop(*instanceID_);
  setDone(true);
}

}  // namespace quop
