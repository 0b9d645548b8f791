/*
 * Moves a strip of pages by its own momentum and, separately, turns raw pointer events into swipe
 * callbacks. The two classes do not call each other: EpisodeSwipeWidget reports through its three
 * functions, while EpisodeLayer is driven by startDrag, updateSwipeVelocity and startDrift. After
 * startDrift, one tick per fixed update takes the strip from DRIFTING to SNAPPING to IDLE, and
 * startDrag can break in at any point.
 */
#include "ui/swipe_pager.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "ui/ticker.h"

namespace quop {
namespace {

// The screen width that the strip's geometry is given in.
double stripWidthUnit() {
  const DisplayConstants& d = displayConstants();
  return d.ISLEVELMAPPING ? d.SCREEN_WIDTH : d.FAKE_SCREEN_WIDTH;
}

// Few samples keep the measured speed close to the pointer's latest movement: six span five
// intervals.
constexpr size_t kKeptSamples = 6;
constexpr double kSnapSeconds = 0.15;

}  // namespace

// The count is at least 1 so that the clamp in drift has a lower limit no greater than 0. Pitch
// and bounds are turned into strip units once, here.
EpisodeLayer::EpisodeLayer(int episodeCount, double episodeButtonSpace, double episodeBoundaryLeft,
                           double episodeBoundaryRight)
    : episodeCount_(std::max(1, episodeCount)),
      pitch_(episodeButtonSpace * stripWidthUnit()),
      boundLeft_(episodeBoundaryLeft * stripWidthUnit()),
      boundRight_(episodeBoundaryRight * stripWidthUnit()) {
  // The component sits on the node's game object, which may be freed later than this record, so
  // the tick checks the liveness cell before it uses the strip.
  script_ = addTicker(*gameObject(), GENERIC_USERSCRIPT_TYPE,
                      [alive = std::weak_ptr<bool>(aliveCell()), this](UserComponent&) {
                        auto cell = alive.lock();
                        if (cell && *cell) tick();
                      });
}

void EpisodeLayer::startDrag() {
  isDrifting_ = IDLE;
  // Samples of an earlier swipe would otherwise count in the next velocity.
  history_.clear();
}

void EpisodeLayer::updateSwipeVelocity(double t, double x, double y) {
  if (history_.size() >= kKeptSamples) history_.pop_front();
  history_.push_back({t, x, y});
}

Vec2 EpisodeLayer::getSwipeVelocity() const {
  if (history_.size() < 2) return {};
  const Sample& first = history_.front();
  const Sample& last = history_.back();
  const double dt = last.t - first.t;
  // Samples that span no time give no speed: the strip then snaps where it is.
  if (!(dt > 0) || !std::isfinite(dt)) return {};
  // From x 500 at 1.00 s to x 450 at 1.05 s the speed is -1000 per second.
  return {(last.x - first.x) / dt, (last.y - first.y) / dt};
}

void EpisodeLayer::startDrift() {
  driftVelocity_ = getSwipeVelocity();
  const double decel = 5.0 * displayConstants().SCREEN_WIDTH;
  // The acceleration opposes the motion. At zero speed it keeps its old value, which goes unused
  // because the first drift step turns straight to snapping.
  if (driftVelocity_.x > 0) accel_ = -decel;
  if (driftVelocity_.x < 0) accel_ = decel;
  isDrifting_ = DRIFTING;
}

void EpisodeLayer::tick() {
  if (isDrifting_ == DRIFTING)
    drift(FIXED_UPDATE_INTERVAL);
  else if (isDrifting_ == SNAPPING)
    snap(FIXED_UPDATE_INTERVAL);
}

void EpisodeLayer::drift(double dt) {
  Vec2 at = getPos();
  if (std::fabs(driftVelocity_.x) < 0.1 * displayConstants().SCREEN_WIDTH) {
    // Slow enough: snap to the nearest page (half-way goes to the lower number).
    double i = std::floor(at.x / pitch_ + 0.5);
    // Page 1 rests at x = 0 and later pages at negative multiples of the pitch. With 3 pages, a
    // pitch of 400 and x = -1100, the floor gives -3, the clamp -2, hence page 3 and an end at
    // -800.
    i = std::clamp(i, -static_cast<double>(episodeCount_ - 1), 0.0);
    currentEpisodeButtonIndex_ = 1 - static_cast<int>(i);
    driftStartX_ = at.x;
    driftEndX_ = i * pitch_;
    drift2Time_ = 0;
    isDrifting_ = SNAPPING;
    return;
  }
  at.x += driftVelocity_.x * dt;
  setPos(at);
  if (at.x > boundRight_ || at.x < boundLeft_)
    driftVelocity_.x = 0;  // past a bound: the next update snaps back
  else
    driftVelocity_.x += accel_ * dt;
}

void EpisodeLayer::snap(double dt) {
  drift2Time_ += dt;
  Vec2 at = getPos();
  // The small tolerance keeps rounding in the summed steps from costing an extra update. Half-way
  // through, a snap from -500 to -400 stands at -450.
  if (drift2Time_ < kSnapSeconds - 1e-9) {
    at.x = driftStartX_ + (driftEndX_ - driftStartX_) * drift2Time_ / kSnapSeconds;
    setPos(at);
    return;
  }
  // Sets the exact end, so that no rounding error is left in the page's position.
  at.x = driftEndX_;
  setPos(at);
  isDrifting_ = IDLE;
}

// Queues three steps: raise isMoving_, move, lower it. The flag therefore follows the queued
// sequence, and y stays as it was at the call.
void EpisodeLayer::compensate(double destX, double speed) {
  GameObject* go = gameObject();
  const Vec2 at = getPos();
  director().actions().push(std::make_unique<SequenceExecution>(
      go, executionList(
              std::make_unique<CallbackExecution>(go, guarded([this] { isMoving_ = true; })),
              std::make_unique<MoveToSmoothExecution>(go, 0, at.x, at.y, destX, at.y, speed, 0,
                                                      SmoothMoveZoom{}),
              std::make_unique<CallbackExecution>(go, guarded([this] { isMoving_ = false; })))));
}

EpisodeSwipeWidget::EpisodeSwipeWidget(SwipeFn start, SwipeFn moving, SwipeFn end)
    : swipeStart(std::move(start)), swipeMoving(std::move(moving)), swipeEnd(std::move(end)) {
  const DisplayConstants& d = displayConstants();
  input_ = gameObject()->add<EventReceiver>();
  if (d.ISLEVELMAPPING) {
    input_->setBox(0, 0, d.SCREEN_WIDTH, d.SCREEN_HEIGHT);
  } else {
    const DisplayMetrics& m = displayMetrics();
    const double k = m.rootScaleRatio() / m.worldUnit();
    // Dividing by k makes the box larger as the scale shrinks: a k of 0.5 doubles both sides.
    input_->setBox(0, 0, d.SCREEN_WIDTH / k, d.SCREEN_HEIGHT / k);
  }
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return onPointer(e); });
}

bool EpisodeSwipeWidget::onPointer(const Event& e) {
  const bool press = e.type == EventType::MouseButtonDown || e.type == EventType::TouchBegin;
  const bool move = e.type == EventType::MouseAxes || e.type == EventType::TouchMove;
  const bool release = e.type == EventType::MouseButtonUp || e.type == EventType::TouchEnd;
  // Events without a positive timestamp take the director's time.
  const double t = e.timestamp > 0 ? e.timestamp : director().time();
  const double dx = e.x - startSwipePosition_.x, dy = e.y - startSwipePosition_.y;
  auto call = [&](const SwipeFn& fn) {
    if (fn) {
      // The copy lets a callback replace its own function while it runs.
      SwipeFn copy = fn;
      copy(t, e.x, e.y, dx, dy);
    }
  };
  if (press) {
    startSwipePosition_ = {e.x, e.y};
    commitSwipe_ = false;
    clickDown_ = true;
    return false;  // the widgets below still see the press
  }
  if (move) {
    if (commitSwipe_) {
      call(swipeMoving);
      return true;
    }
    // Each axis is tested alone and must exceed 10, so a travel of exactly 10 is still a tap. The
    // event that crosses the limit calls swipeStart; swipeMoving begins with the next move.
    if (clickDown_ && (std::fabs(dx) > 10 || std::fabs(dy) > 10)) {
      commitSwipe_ = true;
      call(swipeStart);
      return true;
    }
    return false;
  }
  if (release) {
    clickDown_ = false;
    // A tap's release is left unhandled, like its press, so that the widgets below get both.
    if (!commitSwipe_) return false;
    // Cleared before the call, so commitSwipe() is already false inside swipeEnd.
    commitSwipe_ = false;
    call(swipeEnd);
    return true;
  }
  return false;
}

}  // namespace quop
