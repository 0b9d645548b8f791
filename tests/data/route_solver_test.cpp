// The route as the recorder plays it, step by step against a hero that the test moves: when
// each press comes, how long it is held, and the order of the solver's preferences.
#include "tools/levels/route_solver.h"

#include <gtest/gtest.h>

namespace quop::levels {
namespace {

// Feeds the decider a hero walking from `x0` by `dx` per step (turning where `turnAt` says)
// and returns the presses and releases it made, as the runner's script would read.
struct Walk {
  double x0 = 0, dx = 5;
  double turnAt = 1e9;  // he turns round at this x
  std::string state = "walk";
  std::map<uint64_t, std::string> states;  // the state from a step on
};

std::string play(const std::vector<RouteStep>& route, const Walk& w, uint64_t steps,
                 const std::vector<PressChange>& changes = {}) {
  TapDecider d = routeDecider(route, changes);
  std::vector<ScriptedTap> taps;
  HeroView h;
  h.x = w.x0;
  h.state = w.state;
  bool down = false;
  for (uint64_t s = 0; s < steps; ++s) {
    auto it = w.states.upper_bound(s);
    if (it != w.states.begin()) h.state = std::prev(it)->second;
    TapAction a = d(s, h);
    if (a.release) {
      EXPECT_TRUE(down) << "a release without a press at " << s;
      taps.back().release = s;
      down = false;
    }
    if (a.press) {
      EXPECT_FALSE(down) << "a press while held at " << s;
      taps.push_back({s, s + 1});
      down = true;
    }
    if (h.facing > 0 && h.x >= w.turnAt) h.facing = -1;
    h.x += w.dx * h.facing;
  }
  return formatTaps(taps);
}

RouteStep at(double x, int hold = 1, int wait = 0, int facing = 0) {
  RouteStep s;
  s.trigger = RouteStep::AtX;
  s.x = x;
  s.hold = hold;
  s.wait = wait;
  s.facing = facing;
  return s;
}

RouteStep inState(const std::string& state, int wait = 0, int hold = 1) {
  RouteStep s;
  s.trigger = RouteStep::InState;
  s.state = state;
  s.wait = wait;
  s.hold = hold;
  return s;
}

RouteStep afterRelease(int wait, int hold = 1) {
  RouteStep s;
  s.wait = wait;
  s.hold = hold;
  return s;
}

TEST(RouteTest, APlaceIsReachedWhenTheHeroCrossesItEitherWay) {
  Walk w;  // x 0, 5, 10 ...
  EXPECT_EQ(play({at(50, 10)}, w, 100), "10:20") << "crossing x 50 at step 10";
  EXPECT_EQ(play({at(52, 1, 3)}, w, 100), "14") << "the wait counts from the crossing";
  // Walking back, the place behind him is reached again on his way back.
  w.turnAt = 100;
  EXPECT_EQ(play({at(100, 1), at(60, 1, 0, -1)}, w, 100), "20,28");
  // A place behind him at the start is never crossed walking forward only.
  Walk ahead;
  ahead.x0 = 200;
  EXPECT_EQ(play({at(100)}, ahead, 100), "");
}

TEST(RouteTest, AFacingTieSkipsTheCrossingTheOtherWay) {
  Walk w;
  w.turnAt = 150;
  // x 80 is crossed going right at step 16 and coming back at step 44.
  EXPECT_EQ(play({at(80, 1, 0, -1)}, w, 100), "44");
  EXPECT_EQ(play({at(80, 1, 0, 1)}, w, 100), "16");
}

TEST(RouteTest, StatesAndReleasesTriggerTheNextPresses) {
  Walk w;
  w.states = {{30, "air"}, {40, "hang"}, {60, "walk"}};
  EXPECT_EQ(play({at(50, 20), inState("hang", 5), afterRelease(10, 3)}, w, 100), "10:30,45,56:59");
}

TEST(RouteTest, ANextPressMayComeInTheStepOfTheRelease) {
  Walk w;
  // The second press is due at once after the first release: both fall in step 15.
  EXPECT_EQ(play({at(50, 5), afterRelease(0, 2)}, w, 100), "10:15,15:17");
  // A place crossed while the button is held waits for the release.
  EXPECT_EQ(play({at(50, 10), at(60, 1)}, w, 100), "10:20,20");
}

TEST(RouteTest, TheSolversChangesShiftAndHold) {
  Walk w;
  std::vector<RouteStep> route = {at(50, 10), at(200, 10)};
  // Earlier at a place: the place moves back by the steps' walk (4.58 units a step).
  EXPECT_EQ(play(route, w, 100, {{-4, 3}}), "7:10,40:50");
  EXPECT_EQ(play(route, w, 100, {{}, {5, std::nullopt}}), "10:20,45:55");
  // Never earlier than the last release.
  EXPECT_EQ(play(route, w, 100, {{}, {-30, 2}}), "10:20,20:22");
  // A press after a state cannot come before the state.
  Walk hang;
  hang.states = {{40, "hang"}};
  EXPECT_EQ(play({inState("hang", 0)}, hang, 100, {{-10, 1}}), "40");
}

TEST(RouteTest, ReportsAreOrderedByWhatTheRecorderWants) {
  auto report = [](PlayReport::Outcome o, int stars, double closest, uint64_t steps) {
    PlayReport r;
    r.outcome = o;
    r.stars = stars;
    r.closest = closest;
    r.steps = steps;
    return r;
  };
  using O = PlayReport::Outcome;
  struct Case {
    PlayReport a, b;
    bool aBetter;
  } cases[] = {
      {report(O::Clear, 3, 0, 900), report(O::Clear, 2, 0, 500), true},
      {report(O::Clear, 3, 0, 900), report(O::Clear, 3, 0, 500), false},
      {report(O::Clear, 2, 0, 900), report(O::Death, 3, 50, 300), true},
      {report(O::Death, 2, 300, 900), report(O::Death, 1, 10, 900), true},
      {report(O::Death, 1, 300, 900), report(O::Running, 1, 100, 900), false},
      {report(O::Death, 1, 100.2, 900), report(O::Death, 1, 100, 900), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(better(c.a, c.b), c.aBetter) << c.a.line() << " vs " << c.b.line();
    if (c.aBetter) {
      EXPECT_FALSE(better(c.b, c.a));
    }
  }
  EXPECT_TRUE(solved(report(O::Clear, 3, 0, 1)));
  EXPECT_TRUE(solved(report(O::Clear, 4, 0, 1)));
  EXPECT_FALSE(solved(report(O::Clear, 2, 0, 1)));
  EXPECT_FALSE(solved(report(O::Running, 3, 0, 1)));
}

TEST(RouteTest, TapScriptsReadBackAsTheyWereWritten) {
  std::vector<ScriptedTap> taps = {{10, 11}, {20, 45}, {45, 46}};
  EXPECT_EQ(formatTaps(taps), "10,20:45,45");
  auto back = parseTapText("10,20:45,45");
  ASSERT_TRUE(back);
  EXPECT_EQ(formatTaps(*back), "10,20:45,45");
  EXPECT_FALSE(parseTapText("20,10"));
  EXPECT_EQ(formatTaps({}), "");
}

}  // namespace
}  // namespace quop::levels
