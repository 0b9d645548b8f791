#include "engine/loop.h"

#include "engine/time.h"

namespace quop {

FixedStepLoop::FixedStepLoop(std::function<double()> clock, int maxSteps)
    : clock_(std::move(clock)), maxSteps_(maxSteps > 0 ? maxSteps : 1) {}

int FixedStepLoop::advance(const std::function<void()>& step) {
  double now = clock_();
  if (last_ < 0) last_ = now;
  double elapsed = now - last_;
  last_ = now;
  if (elapsed > 0) accumulator_ += elapsed;  // a clock going backwards adds nothing
  int ran = 0;
  while (accumulator_ >= FIXED_UPDATE_INTERVAL && ran < maxSteps_) {
    step();
    accumulator_ -= FIXED_UPDATE_INTERVAL;
    ++ran;
  }
  if (accumulator_ >= FIXED_UPDATE_INTERVAL) {
    // Too far behind (a breakpoint, a slow machine): keep the fraction, drop the rest.
    double keep = accumulator_ - static_cast<int>(accumulator_ / FIXED_UPDATE_INTERVAL) * FIXED_UPDATE_INTERVAL;
    dropped_ += accumulator_ - keep;
    accumulator_ = keep;
  }
  return ran;
}

double FixedStepLoop::alpha() const { return accumulator_ / FIXED_UPDATE_INTERVAL; }

}  // namespace quop
