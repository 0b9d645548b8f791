// A game session: the modules in their load order, the start-up, then the title, or a level
// named on the command line, played by the window's input or by a script of taps at fixed
// steps, deterministic (no wall clock).
//
// Until the results screen and the intro cutscenes exist, the session stands in for them: it
// goes on to the next level after a clear, and each intro starts its episode's first level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/startup.h"

namespace quop {

// The game's modules in the order the start-up sets them up.
std::vector<StartupModule> gameModules();

class PlaySession {
 public:
  enum class Outcome { Running, Clear, Death };

  // Runs the start-up and opens the title, or enters the level the options name (1-1 for a
  // script that names none). With `observe`, a clear or a death ends play (a scripted run);
  // otherwise the session moves on as the game would. False when the level file is not
  // there (for the title: when the game has no level 1-1 to start from).
  bool start(const Options& options, bool observe);
  // One fixed step of the director; the script's presses and releases due at this step of
  // play go through the input router first.
  void step();
  // True from the first step in which the level is on screen.
  bool playing() const { return playStep_ >= 0; }
  // Steps of play run so far.
  uint64_t playSteps() const { return playStep_ < 0 ? 0 : static_cast<uint64_t>(playStep_); }
  // True when a scripted run's level could not be read before play began.
  bool levelFailed() const;
  // Whether these options open the title rather than a level: no level, level file or taps
  // named, and no script to observe.
  static bool opensTheTitle(const Options& options, bool observe);
  Outcome outcome() const;
  // "<clear|death|running> stars=N coins=N steps=N time=S.SSS"
  std::string outcomeLine() const;

 private:
  void postTapsDue(uint64_t step);
  std::vector<ScriptedTap> taps_;
  size_t nextPress_ = 0, nextRelease_ = 0;
  int64_t playStep_ = -1;
  uint64_t loadSteps_ = 0;
  bool titleRun_ = false;
  bool levelFileOverride_ = false;  // the command line's level file is still in force
};

}  // namespace quop
