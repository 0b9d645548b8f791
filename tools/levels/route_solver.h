// From a level's route (presses tied to places and states, as the designer writes them) to
// its recorded solution (presses and releases at fixed steps of play): the recorder plays
// the route, and where that does not clear the level with its three stars the solver
// shifts and lengthens the presses one after another, keeping what brings the hero
// farthest, until it does or nothing helps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/levels/level_player.h"
#include "tools/levels/level_source.h"

namespace quop::levels {

// The solver's changes to one press of the route.
struct PressChange {
  int shift = 0;            // steps earlier (negative) or later than the route says
  std::optional<int> hold;  // in place of the route's hold
};

// Plays `route` with `changes` (one per press, or fewer).
TapDecider routeDecider(const std::vector<RouteStep>& route,
                        const std::vector<PressChange>& changes);

// True when a report is a clear with every star.
bool solved(const PlayReport& r, int stars = 3);
// Orders reports: a solved one first, then more stars, farther, fewer steps.
bool better(const PlayReport& a, const PlayReport& b);

struct SolveResult {
  PlayReport best;
  bool found = false;
  int tries = 0;
};

// Records the route on the prepared level, and searches when it fails. `jobs` tries at once.
SolveResult solveRoute(const LevelPlayer& player, const std::vector<RouteStep>& route,
                       uint64_t maxSteps, int jobs);

}  // namespace quop::levels
