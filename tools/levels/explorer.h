// The soft-lock explorer: plays a level again and again with its recorded taps shifted,
// stretched, dropped or added at random (seeded, so that every run can be played again),
// and looks for runs in which the hero stays alive but makes no progress for 20 s of play,
// the level neither cleared nor lost. Progress is reaching a place not reached before in the
// run, coming nearer to the goal, or taking something. A run that stops making progress is
// only waiting when some tapping would move him on (he hangs from an edge, stands at a
// hammer, the script has ended): from where he stopped the explorer tries a few tap
// patterns; if none brings progress, the run is a soft-lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "tools/levels/level_player.h"

namespace quop::levels {

// Twenty seconds of play without progress.
inline constexpr uint64_t kNoProgressSteps = 1200;

// The recorded taps changed at random for run `run` of the level `name` with `seed`.
std::vector<ScriptedTap> perturbTaps(const std::vector<ScriptedTap>& taps, uint32_t seed,
                                     const std::string& name, int run);

struct ExploreRun {
  enum Outcome { Cleared, Lost, Waiting, SoftLock, TimedOut, NotLoaded } outcome = NotLoaded;
  int run = 0;
  uint64_t stuckAt = 0;           // the step of the last progress, for a soft-lock
  HeroView hero;                  // where he was then
  std::vector<ScriptedTap> taps;  // the presses made up to the end of the run
};

struct ExploreSummary {
  std::string level;
  int runs = 0, cleared = 0, lost = 0, waiting = 0, timedOut = 0, notLoaded = 0;
  std::vector<ExploreRun> softLocks;
};

// Plays `runs` runs of the prepared level (`jobs` at a time), each for at most `maxSteps`.
ExploreSummary exploreLevel(LevelPlayer& player, const std::string& levelFile, int episode,
                            int level, const std::string& name,
                            const std::vector<ScriptedTap>& taps, int runs, uint32_t seed, int jobs,
                            uint64_t maxSteps);

// "SOFT-LOCK 1-3 run 17: from step 812 the hero (walk at 1130, 565) makes no progress;
// taps 258:288,443:457"
std::string describeSoftLock(const std::string& level, const ExploreRun& r);

}  // namespace quop::levels
