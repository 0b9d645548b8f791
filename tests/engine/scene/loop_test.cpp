// The fixed-step loop with a clock driven by hand.
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/loop.h"

namespace quop {
namespace {

// The loop reads a local variable as its clock, so each advance sees exactly the time the test
// added.
TEST(FixedStepLoopTest, RunsOneStepPerIntervalAndCarriesTheRemainder) {
  double now = 0;
  FixedStepLoop loop([&] { return now; });
  int total = 0;
  auto step = [&] { ++total; };
  EXPECT_EQ(loop.advance(step), 0);  // first call only reads the clock
  now += FIXED_UPDATE_INTERVAL * 0.5;
  EXPECT_EQ(loop.advance(step), 0);
  // 0.5 and 0.75 make 1.25 intervals: one step runs and 0.25 is left, which alpha() reports. Two
  // more intervals make 2.25, so two steps run.
  now += FIXED_UPDATE_INTERVAL * 0.75;
  EXPECT_EQ(loop.advance(step), 1);
  EXPECT_NEAR(loop.alpha(), 0.25, 1e-9);
  now += FIXED_UPDATE_INTERVAL * 2.0;
  EXPECT_EQ(loop.advance(step), 2);
  EXPECT_EQ(total, 3);
}

TEST(FixedStepLoopTest, CatchUpIsBoundedAndTheBacklogDropped) {
  struct Case {
    int maxSteps;
    double stallSeconds;
    int expectFirst;
  };
  // The 0.05 s stall stops at 3 steps, below its limit of 5, because no more time has passed. The
  // other cases run into their limit.
  for (Case c : {Case{5, 1.0, 5}, Case{3, 0.5, 3}, Case{5, 0.05, 3}, Case{1, 10.0, 1}}) {
    double now = 100;
    FixedStepLoop loop([&] { return now; }, c.maxSteps);
    int ran = 0;
    loop.advance([&] { ++ran; });
    now += c.stallSeconds;
    EXPECT_EQ(loop.advance([&] { ++ran; }), c.expectFirst) << c.stallSeconds;
    // No whole interval may be left over, even after a stall of 10 s with one step allowed.
    EXPECT_LT(loop.alpha(), 1.0);
    // After the stall the loop is back to one step per interval.
    now += FIXED_UPDATE_INTERVAL;
    EXPECT_EQ(loop.advance([&] { ++ran; }), 1);
  }
}

TEST(FixedStepLoopTest, ABackwardClockAddsNothing) {
  double now = 5;
  FixedStepLoop loop([&] { return now; });
  loop.advance([] {});
  now = 1;
  EXPECT_EQ(loop.advance([] {}), 0);
  // One step is due only if the loop took 1 as its new reference; measured from 5 the clock would
  // still be behind. The extra 0.01 keeps rounding from losing the step.
  now = 1 + FIXED_UPDATE_INTERVAL * 1.01;
  EXPECT_EQ(loop.advance([] {}), 1);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    double x = a.uniform();
    EXPECT_EQ(x, b.uniform());
    differs |= x != c.uniform();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    int64_t r = a.range(-3, 3);
    // The result is dropped, but the draw keeps b level with a. Without it the next uniform()
    // values would differ.
    b.range(-3, 3);
    EXPECT_GE(r, -3);
    EXPECT_LE(r, 3);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.range(7, 7), 7);
  // With the bounds reversed the first one is returned.
  EXPECT_EQ(a.range(9, 2), 9);
}

}  // namespace
}  // namespace quop
