// The fixed-step main loop: updates at FIXED_UPDATE_INTERVAL with a bounded catch-up,
// rendering between. The clock is injected, so tests drive it by hand.
#pragma once

#include <functional>

namespace quop {

class FixedStepLoop {
 public:
  // `clock` returns seconds from any origin; `maxSteps` bounds the steps of one frame,
  // after which the loop gives up catching up and drops the rest of the backlog.
  explicit FixedStepLoop(std::function<double()> clock, int maxSteps = 5);

  // Runs the steps that are due since the last call; returns how many ran.
  int advance(const std::function<void()>& step);
  // Fraction of a step accumulated but not yet run (for interpolated drawing).
  double alpha() const;
  // Seconds dropped so far because a frame was too slow.
  double dropped() const { return dropped_; }

 private:
  std::function<double()> clock_;
  int maxSteps_;
  double last_ = -1;
  double accumulator_ = 0;
  double dropped_ = 0;
};

}  // namespace quop
