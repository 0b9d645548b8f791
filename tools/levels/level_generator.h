// A designer's aid: writes a first draft of a level description from a list of pieces
// (gaps, steps, ledges, ladders, hurdles, spikes, platform hops, turns, a red apple's pit and
// the mechanisms), laying them one
// after another with their stars, coins and the route that plays them. The draft is text
// to read and edit like any hand-made description; the recorder then finds its solution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quop::levels {

// One piece of a level, with its size (0: the generator chooses within the piece's range).
struct Piece {
  enum Kind {
    Run,
    Gap,
    StepUp,
    StepDown,
    Ledge,
    Ladder,
    Hurdle,
    Spikes,
    Hops,
    TurnBack,
    ApplePit,
    // Mechanisms: a lever and a door, a crank and a door, a plate and a door, a lever and a
    // ghost bridge, a hammer, fragile boards, a portal past a wall, a conveyor before a wide
    // gap, a bumper up a high step, a hole under a gap, a kick boot over a very wide gap, a
    // moving stepping stone, a rolling stone to push into a pit.
    Door,
    HoldDoor,
    Plate,
    Bridge,
    Hammer,
    Fragile,
    Portal,
    Conveyor,
    Bumper,
    Hole,
    Boot,
    StepStone,
    Stone
  };
  Kind kind = Run;
  double size = 0;
  int count = 0;  // platforms of Hops
};

struct LevelPlan {
  int episode = 1;
  int level = 1;  // 0 for the skip level
  std::string title;
  std::string teaches;  // the header comment: what the level is about
  std::vector<Piece> pieces;
  uint32_t seed = 1;
  double difficulty = 0.5;  // 0 (gentle) to 1 (hard): sizes within each piece's range
  double length = 0;        // at least this long (world units), with runs between pieces
};

// The description text of the plan.
std::string generateLevelText(const LevelPlan& plan);

// Reads a plan line: "<E>-<L> <difficulty> <length> <seed> <title> | <teaches> | <pieces>",
// the pieces as words ("gap", "ledge", "hops3" ...). Throws std::runtime_error.
LevelPlan parsePlanLine(const std::string& line);

}  // namespace quop::levels
