// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quop {

// One press of the one button in a play script: pressed at `press`, released at `release`,
// both counted in fixed steps from the first step in which the level is on screen.
struct ScriptedTap {
  uint64_t press = 0;
  uint64_t release = 0;
};

// When a scripted run ends.
struct UntilRule {
  enum Kind { None, Clear, Death, Steps } kind = None;
  uint64_t steps = 0;  // for Steps
};

struct LevelChoice {
  int episode = 1;
  int level = 1;
};

struct Options {
  bool headless = false;
  std::optional<bool> fullscreen;  // --fullscreen / --windowed; unset: the saved choice
  std::optional<uint64_t> steps;   // run this many fixed steps, then stop
  std::string screenshot;          // PNG written when the run stops
  uint64_t seed = 1;
  std::vector<std::string> deviceOverrides;  // key=value
  std::string logLevel = "info";
  bool help = false;
  std::optional<LevelChoice> level;  // --level E-L
  std::string levelFile;             // --level-file PATH: played in place of the level's file
  bool tour = false;                 // --tour: the camera tour first (the first tap ends it)
  std::vector<ScriptedTap> taps;     // --taps LIST
  UntilRule until;                   // --until clear|death|steps:N
  uint64_t maxSteps = 36000;         // --max-steps N, for --until clear and death
  bool editor = false;               // --editor: the level editor once the start-up has run
};

// "120,300:340": a press at 120 released at 121, a press at 300 released at 340. Presses
// come in order, each release after its press and no press before the previous release.
std::optional<std::vector<ScriptedTap>> parseTaps(const std::string& text, std::string& error);

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace quop
