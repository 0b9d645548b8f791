#include "engine/scene/loop.h"

#include <cmath>

#include "engine/base/time.h"

namespace quop {

FixedStepLoop::FixedStepLoop(std::function<double()> clock, int maxSteps)
    : clock_(std::move(clock)), maxSteps_(maxSteps > 0 ? maxSteps : 1) {}

int FixedStepLoop::advance(const std::function<void()>& step) {
  double now = clock_();
  if (last_ < 0) last_ = now;
  double elapsed = now - last_;
  last_ = now;
  if (elapsed > 0) accumulator_ += elapsed;  // a clock going backwards adds nothing
  // A hair of tolerance, so that a clock that advanced exactly n intervals runs n steps
  // despite rounding.
  constexpr double kEps = 1e-9;
  int ran = 0;
  while (accumulator_ + kEps >= FIXED_UPDATE_INTERVAL && ran < maxSteps_) {
    step();
    accumulator_ -= FIXED_UPDATE_INTERVAL;
    ++ran;
  }
  if (accumulator_ < 0) accumulator_ = 0;
  if (accumulator_ + kEps >= FIXED_UPDATE_INTERVAL) {
    // Too far behind (a breakpoint, a slow machine): keep the fraction, drop the rest.
    double keep = std::fmod(accumulator_, FIXED_UPDATE_INTERVAL);
    if (keep < 0 || keep + kEps >= FIXED_UPDATE_INTERVAL) keep = 0;
    dropped_ += accumulator_ - keep;
    accumulator_ = keep;
  }
  return ran;
}

double FixedStepLoop::alpha() const { return accumulator_ / FIXED_UPDATE_INTERVAL; }

}  // namespace quop
