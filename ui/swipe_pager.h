// A horizontally paged strip that the player flings with a finger or the mouse:
// EpisodeLayer is the strip (its children are the pages, one pitch apart), which measures
// the swipe from the last pointer samples, drifts on after a release against a constant
// deceleration and snaps to the nearest page; EpisodeSwipeWidget is a full-screen detector
// that lets taps through and reports a swipe once the pointer has moved more than 10 pixels.
#pragma once

#include <deque>
#include <functional>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class EventReceiver;
class UserComponent;
struct Event;

class EpisodeLayer : public UIWidget {
 public:
  struct Sample {
    double t, x, y;
  };
  enum Motion : int { IDLE = 0, DRIFTING = 1, SNAPPING = 2 };

  // `episodeCount` pages (at least 1), a pitch of `episodeButtonSpace` screen widths, the
  // strip's x bounded by `episodeBoundaryLeft` and `episodeBoundaryRight` screen widths.
  EpisodeLayer(int episodeCount, double episodeButtonSpace, double episodeBoundaryLeft,
               double episodeBoundaryRight);

  // The current page, from 1; the snap sets it, compensate does not.
  int getCurrentEpisodeButtonIndex() const { return currentEpisodeButtonIndex_; }
  void setCurrentEpisodeButtonIndex(int index) { currentEpisodeButtonIndex_ = index; }
  // Stops a drift or a snap where it is and forgets the samples.
  void startDrag();
  // Drifts on from the measured velocity, decelerating at 5 screen widths per s².
  void startDrift();
  // Moves smoothly to x = destX on a spring of `speed` seconds; suppressed, it ends there.
  void compensate(double destX, double speed = 0.2);
  bool isInMoving() const { return isMoving_; }
  // Adds a pointer sample; the last 6 are kept.
  void updateSwipeVelocity(double t, double x, double y);
  // The displacement from the oldest kept sample to the newest over the time between them;
  // 0, 0 with fewer than 2 samples or when they span no time.
  Vec2 getSwipeVelocity() const;

  int motion() const { return isDrifting_; }
  double pitch() const { return pitch_; }
  const std::deque<Sample>& historyVelocity() const { return history_; }
  Vec2 driftVelocity() const { return driftVelocity_; }

 private:
  void tick();
  void drift(double dt);
  void snap(double dt);

  Handle<UserComponent> script_;
  int episodeCount_;
  double pitch_, boundLeft_, boundRight_;
  int currentEpisodeButtonIndex_ = 1;
  bool isMoving_ = false;
  int isDrifting_ = IDLE;
  std::deque<Sample> history_;
  Vec2 driftVelocity_;
  double accel_ = 0;
  double driftStartX_ = 0, driftEndX_ = 0, drift2Time_ = 0;
};

class EpisodeSwipeWidget : public UIWidget {
 public:
  // (t, x, y, dx, dy): the event's time in seconds, the pointer and its travel since the press.
  using SwipeFn = std::function<void(double, double, double, double, double)>;
  EpisodeSwipeWidget(SwipeFn swipeStart, SwipeFn swipeMoving, SwipeFn swipeEnd);

  SwipeFn swipeStart, swipeMoving, swipeEnd;
  bool commitSwipe() const { return commitSwipe_; }
  bool clickDown() const { return clickDown_; }
  EventReceiver* input() const { return input_.get(); }

 private:
  bool onPointer(const Event& e);
  Handle<EventReceiver> input_;
  Vec2 startSwipePosition_;
  bool commitSwipe_ = false;
  bool clickDown_ = false;
};

}  // namespace quop
