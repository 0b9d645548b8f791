#include "tools/levels/route_solver.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quop::levels {
namespace {

// The hero's walk in one step (275 units a second): the solver's shifts of a press tied to
// a place move the place by this much per step, so that a press may come earlier too.
constexpr double kWalkPerStep = 275.0 / 60.0;

// Plays the route press by press: wait for the press's trigger, count its wait, press, count
// its hold, release, and on to the next (which may press in the step of that release). A
// place is reached when the hero crosses it, walking either way unless the step says which;
// a trigger met while the button is still held for the press before counts from then.
class RoutePlayer {
 public:
  RoutePlayer(std::vector<RouteStep> route, std::vector<PressChange> changes)
      : route_(std::move(route)), changes_(std::move(changes)) {}

  TapAction operator()(uint64_t s, const HeroView& hero) {
    TapAction out;
    double lastX = lastX_.value_or(hero.x);
    if (!hero.state.empty()) lastX_ = hero.x;
    if (holding_) {
      // Only places and states are met meanwhile; a wait after a release counts from it.
      if (!metAt_ && index_ + 1 < route_.size() &&
          route_[index_ + 1].trigger != RouteStep::AfterRelease && due(index_ + 1, hero, lastX))
        metAt_ = s;
      if (s < releaseAt_) return out;
      holding_ = false;
      out.release = true;
      lastRelease_ = s;
      ++index_;
      if (metAt_) schedule(*metAt_);
      metAt_.reset();
    }
    if (index_ >= route_.size()) return out;
    if (!pressAt_) {
      if (!due(index_, hero, lastX)) return out;
      schedule(s);
    }
    if (s < *pressAt_) return out;
    holding_ = true;
    releaseAt_ =
        s + static_cast<uint64_t>(std::max(1, change(index_).hold.value_or(route_[index_].hold)));
    pressAt_.reset();
    out.press = true;
    return out;
  }

 private:
  PressChange change(size_t i) const { return i < changes_.size() ? changes_[i] : PressChange{}; }

  // The press of the current step, its trigger met at `met`: never before the last release.
  void schedule(uint64_t met) {
    const RouteStep& step = route_[index_];
    int64_t at = static_cast<int64_t>(met) + step.wait;
    if (step.trigger != RouteStep::AtX) at += change(index_).shift;
    at = std::max<int64_t>(at, static_cast<int64_t>(std::max(met, lastRelease_)));
    pressAt_ = static_cast<uint64_t>(at);
  }

  bool due(size_t i, const HeroView& hero, double lastX) const {
    const RouteStep& step = route_[i];
    if (hero.state.empty()) return false;
    if (step.facing != 0 && hero.facing != step.facing) return false;
    switch (step.trigger) {
      case RouteStep::AtX: {
        double x = step.x + change(i).shift * kWalkPerStep * hero.facing;
        return (lastX < x && hero.x >= x) || (lastX > x && hero.x <= x);
      }
      case RouteStep::InState:
        return hero.state == step.state;
      case RouteStep::AfterRelease:
        return true;
    }
    return false;
  }

  std::vector<RouteStep> route_;
  std::vector<PressChange> changes_;
  size_t index_ = 0;
  std::optional<uint64_t> pressAt_, metAt_;
  std::optional<double> lastX_;
  bool holding_ = false;
  uint64_t releaseAt_ = 0;
  uint64_t lastRelease_ = 0;
};

// The changes one press's search tries, about where it stands now.
// A press after a state may wait long (for a platform to come round, a hammer to rise), so
// its shifts reach far.
std::vector<PressChange> candidatesAround(const PressChange& now, const RouteStep& step) {
  std::vector<PressChange> out;
  int hold = now.hold.value_or(step.hold);
  std::vector<int> shifts = {-12, -8, -4, -2, 0, 2, 4, 8, 12};
  if (step.trigger != RouteStep::AtX)
    for (int far : {20, 30, 45, 60, 80, 100, 130, 160, 200, 240, 290, 340}) shifts.push_back(far);
  const int holds[] = {hold, hold - 5, hold + 5, 1, 10, 20, 45};
  for (int sh : shifts)
    for (int h : holds) {
      if (h < 1) continue;
      PressChange c{now.shift + sh, h};
      if (c.shift == now.shift && h == hold) continue;
      bool seen = std::any_of(out.begin(), out.end(), [&](const PressChange& o) {
        return o.shift == c.shift && o.hold == c.hold;
      });
      if (!seen) out.push_back(c);
    }
  return out;
}

// The presses worth changing first: around the last one made before things went wrong
// (a death, or the hero stuck), or every press when the level was cleared without all
// its stars.
std::vector<size_t> suspects(const PlayReport& r, size_t routeSize) {
  std::vector<size_t> out;
  auto add = [&](long i) {
    if (i >= 0 && static_cast<size_t>(i) < routeSize &&
        std::find(out.begin(), out.end(), static_cast<size_t>(i)) == out.end())
      out.push_back(static_cast<size_t>(i));
  };
  if (r.cleared()) {
    for (size_t i = 0; i < routeSize; ++i) add(static_cast<long>(i));
    return out;
  }
  long made = static_cast<long>(r.taps.size());
  for (long d : {-1L, 0L, -2L, 1L, -3L}) add(made + d);
  return out;
}

}  // namespace

TapDecider routeDecider(const std::vector<RouteStep>& route,
                        const std::vector<PressChange>& changes) {
  auto player = std::make_shared<RoutePlayer>(route, changes);
  return [player](uint64_t s, const HeroView& h) { return (*player)(s, h); };
}

bool solved(const PlayReport& r, int stars) { return r.cleared() && r.stars >= stars; }

bool better(const PlayReport& a, const PlayReport& b) {
  if (solved(a) != solved(b)) return solved(a);
  if (a.cleared() != b.cleared()) return a.cleared();
  if (a.stars != b.stars) return a.stars > b.stars;
  if (std::abs(a.closest - b.closest) > 0.5) return a.closest < b.closest;
  if (a.coins != b.coins) return a.coins > b.coins;
  return a.steps < b.steps;
}

SolveResult solveRoute(const LevelPlayer& player, const std::vector<RouteStep>& route,
                       uint64_t maxSteps, int jobs) {
  SolveResult result;
  std::vector<PressChange> changes(route.size());
  auto maker = [&route](std::vector<PressChange> c) -> DeciderMaker {
    return [&route, c] { return routeDecider(route, c); };
  };
  result.best = player.tryOne(maker(changes), maxSteps);
  result.tries = 1;
  // Change one press at a time where the last try went wrong, keep what does better, and
  // look again; stop when nothing near the trouble helps.
  for (int round = 0; round < 3 * static_cast<int>(route.size()) + 3 && !solved(result.best);
       ++round) {
    bool improved = false;
    for (size_t i : suspects(result.best, route.size())) {
      std::vector<PressChange> tried = candidatesAround(changes[i], route[i]);
      std::vector<DeciderMaker> makers;
      for (const PressChange& c : tried) {
        std::vector<PressChange> next = changes;
        next[i] = c;
        makers.push_back(maker(next));
      }
      std::vector<PlayReport> reports = player.tryAll(makers, maxSteps, jobs);
      result.tries += static_cast<int>(reports.size());
      for (size_t k = 0; k < reports.size(); ++k) {
        if (better(reports[k], result.best)) {
          result.best = reports[k];
          changes[i] = tried[k];
          improved = true;
        }
      }
      if (improved) break;
    }
    if (!improved) break;
  }
  result.found = solved(result.best);
  return result;
}

}  // namespace quop::levels
