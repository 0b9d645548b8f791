// Plays level files the way the game's play runner plays them: the same session, the same
// start-up, the same key events through the input router. A level is prepared once (the
// start-up is the slow part); each try then plays a copy of the prepared game in a child
// process, several side by side, so that the recorder and the solver can try many tap
// scripts quickly and each try is exactly a fresh run of the game. The game's own runner
// (`quop --headless --until clear`) stays the judge of what is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace quop::levels {

// Where the hero is during a step of play.
struct HeroView {
  double x = 0, y = 0;
  int facing = 1;
  std::string state;  // "walk", "air", "hang" ... ("" before he exists)
};

struct PlayReport {
  enum Outcome { Running, Clear, Death, NotLoaded } outcome = Running;
  int stars = 0;
  int coins = 0;
  uint64_t steps = 0;
  double closest = 1e9;           // the hero's nearest approach to the goal
  std::vector<ScriptedTap> taps;  // the presses and releases made
  bool cleared() const { return outcome == Clear; }
  // "clear stars=3 coins=12 steps=745", the runner's line without the time.
  std::string line() const;
};

// What the button does in a step of play: up, down, or up and down again (a press may fall
// in the step of the previous release, as in the runner's scripts).
struct TapAction {
  bool release = false;
  bool press = false;
};
// Decides the button before each step of play. Made afresh for every try.
using TapDecider = std::function<TapAction(uint64_t step, const HeroView& hero)>;
using DeciderMaker = std::function<TapDecider()>;

// A decider that plays fixed taps (and optionally reports every step to `watch`).
TapDecider scriptedTaps(std::vector<ScriptedTap> taps,
                        std::function<void(uint64_t, const HeroView&, TapAction)> watch = {});

// Looks at every step of play before the button is decided, with the report so far (its
// outcome still Running, its stars, coins and closest approach up to date); false ends the
// play there.
using StepWatcher =
    std::function<bool(uint64_t step, const HeroView& hero, const PlayReport& sofar)>;

class LevelPlayer {
 public:
  // Starts a fresh game on the level file, played as episode-level; false when the level
  // cannot be loaded. The tool session must be started.
  bool prepare(const std::string& levelFile, int episode, int level);
  // Plays the prepared level once per decider, at most `jobs` at a time, each for at most
  // `maxSteps` steps of play (a stuck hero ends a try sooner); the reports in the
  // deciders' order.
  std::vector<PlayReport> tryAll(const std::vector<DeciderMaker>& deciders, uint64_t maxSteps,
                                 int jobs) const;
  PlayReport tryOne(const DeciderMaker& decider, uint64_t maxSteps) const;
  // Plays the prepared level here, in this process (the game is spent afterwards); with
  // `giveUpAfter`, ends early once the hero has come no nearer to the goal for that long.
  PlayReport playHere(const TapDecider& decide, uint64_t maxSteps, uint64_t giveUpAfter = 0);
  // The same, with `watch` shown every step first.
  PlayReport playWatched(const TapDecider& decide, uint64_t maxSteps, const StepWatcher& watch);
  // Runs each job in a copy of this process (the prepared game with it), at most `jobs` at
  // a time; the texts they give back, in their order ("" for one that could not run).
  std::vector<std::string> runAll(const std::vector<std::function<std::string()>>& work,
                                  int jobs) const;

 private:
  bool prepared_ = false;
};

// The name of an actor state code ("walk", "hang" ...); "" for none.
std::string stateName(int code);

// "120,300:340" from presses and releases, and back (nothing for a bad text).
std::string formatTaps(const std::vector<ScriptedTap>& taps);
std::optional<std::vector<ScriptedTap>> parseTapText(const std::string& text);
// The tap text of a recorded solution file: its lines but the "#" comments, joined.
std::string tapTextOfSolution(const std::string& fileText);

}  // namespace quop::levels
