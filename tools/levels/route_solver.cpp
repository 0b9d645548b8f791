#include "tools/levels/route_solver.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quop::levels {
namespace {

// Plays the route press by press: wait for the press's trigger, count its wait, press, count
// its hold, release, and on to the next (which may press in the step of that release).
class RoutePlayer {
 public:
  RoutePlayer(std::vector<RouteStep> route, std::vector<PressChange> changes)
      : route_(std::move(route)), changes_(std::move(changes)) {}

  std::optional<bool> operator()(uint64_t s, const HeroView& hero) {
    std::optional<bool> out;
    if (holding_ && s >= releaseAt_) {
      holding_ = false;
      out = false;
      lastRelease_ = s;
      ++index_;
    }
    if (holding_ || index_ >= route_.size()) return out;
    const RouteStep& step = route_[index_];
    PressChange change = index_ < changes_.size() ? changes_[index_] : PressChange{};
    if (!pressAt_) {
      bool due = false;
      switch (step.trigger) {
        case RouteStep::AtX:
          due = (hero.x - step.x) * hero.facing >= 0 && !hero.state.empty();
          break;
        case RouteStep::InState:
          due = hero.state == step.state;
          break;
        case RouteStep::AfterRelease:
          due = true;
          break;
      }
      if (step.facing != 0 && hero.facing != step.facing) due = false;
      if (!due) return out;
      int64_t at = static_cast<int64_t>(s) + step.wait + change.shift;
      // Never before the previous release, nor before this step.
      at = std::max<int64_t>(at, static_cast<int64_t>(std::max(s, lastRelease_)));
      pressAt_ = static_cast<uint64_t>(at);
    }
    if (s < *pressAt_) return out;
    holding_ = true;
    releaseAt_ = s + static_cast<uint64_t>(std::max(1, change.hold.value_or(step.hold)));
    pressAt_.reset();
    return true;
  }

 private:
  std::vector<RouteStep> route_;
  std::vector<PressChange> changes_;
  size_t index_ = 0;
  std::optional<uint64_t> pressAt_;
  bool holding_ = false;
  uint64_t releaseAt_ = 0;
  uint64_t lastRelease_ = 0;
};

// The changes one press's search tries, about where it stands now.
std::vector<PressChange> candidatesAround(const PressChange& now, int routeHold) {
  std::vector<PressChange> out;
  int hold = now.hold.value_or(routeHold);
  const int shifts[] = {-16, -10, -6, -4, -2, -1, 0, 1, 2, 4, 6, 10, 16};
  const int holds[] = {hold, hold - 6, hold - 3, hold + 3, hold + 6, 1, 8, 16, 45};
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
  // Each pass goes over every press; a pass that improves nothing ends the search.
  for (int pass = 0; pass < 4 && !solved(result.best); ++pass) {
    bool improved = false;
    for (size_t i = 0; i < route.size() && !solved(result.best); ++i) {
      std::vector<PressChange> tried = candidatesAround(changes[i], route[i].hold);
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
    }
    if (!improved) break;
  }
  result.found = solved(result.best);
  return result;
}

}  // namespace quop::levels
