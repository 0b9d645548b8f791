#include "tools/levels/explorer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace quop::levels {
namespace {

// The grid of places the hero has been, and how much nearer the goal counts.
constexpr double kCell = 64;
constexpr double kNearer = 16;
// From where he stopped, a probe has helped once he is this many cells from anywhere he had
// been: a jump on the spot reaches less than four cells up.
constexpr int kProbeReach = 4;

uint32_t runSeed(uint32_t seed, const std::string& name, int run) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h = (h ^ seed) * 16777619u;
  return (h ^ static_cast<uint32_t>(run)) * 16777619u;
}

using Cell = std::pair<int, int>;
Cell cellOf(const HeroView& h) {
  return {static_cast<int>(std::floor(h.x / kCell)), static_cast<int>(std::floor(h.y / kCell))};
}

// What the run has reached so far; advance says whether this step brought something new.
struct Progress {
  std::set<Cell> cells;
  double best = 1e18;
  int stars = 0, coins = 0;
  uint64_t last = 0;

  bool advance(uint64_t s, const HeroView& h, const PlayReport& r) {
    if (h.state.empty()) return false;
    bool moved = cells.insert(cellOf(h)).second;
    if (r.closest < best - kNearer) {
      best = r.closest;
      moved = true;
    }
    if (r.stars > stars || r.coins > coins) moved = true;
    stars = std::max(stars, r.stars);
    coins = std::max(coins, r.coins);
    if (moved) last = s;
    return moved;
  }
  // Whether the cell lies more than kProbeReach cells from every cell reached before.
  bool beyond(Cell c, const std::set<Cell>& before) const {
    for (int dx = -kProbeReach; dx <= kProbeReach; ++dx)
      for (int dy = -kProbeReach; dy <= kProbeReach; ++dy)
        if (before.count({c.first + dx, c.second + dy})) return false;
    return true;
  }
};

// Tap patterns tried from where the hero stopped, one after another until one moves him
// on: first steady ones for a hero who only waits for his tap (a tap now and then, a full
// jump, quick taps); then full jumps every 79 steps, each pattern 8 steps later than the one
// before, so that together they jump from every point of a loop he walks (between two turn
// posts) whose way out is a jump at the right place; last, single taps, each 4 steps later
// than the one before over a loop's length, for a way out that a second tap would undo (a
// ladder he climbs once grabbed, and lets go of at the next tap).
struct Probe {
  int period, hold, phase;
  bool once = false;
};
constexpr Probe kSteadyProbes[] = {{30, 1, 0}, {60, 40, 0}, {12, 1, 3}};
constexpr int kSweeps = 10;
constexpr Probe sweepProbe(int k) { return {79, 45, 8 * k}; }
constexpr int kSingleTaps = 100;  // 400 steps: longer than the loops between two turn posts
constexpr Probe singleTapProbe(int k) { return {0, 1, 4 * k, true}; }

TapDecider probeTaps(Probe p, uint64_t from) {
  return [p, from](uint64_t s, const HeroView&) {
    TapAction a;
    if (s < from) return a;
    uint64_t t = s - from;
    // The script's held press, if any, ends first.
    if (t == 0) a.release = true;
    if (t < static_cast<uint64_t>(p.phase)) return a;
    uint64_t k = t - p.phase;
    if (!p.once) k %= p.period;
    else if (k > static_cast<uint64_t>(p.hold)) return a;
    if (k == 0) a.press = true;
    if (k == static_cast<uint64_t>(p.hold)) a.release = true;
    return a;
  };
}

Probe probeNumber(int k) {
  constexpr int steady = static_cast<int>(std::size(kSteadyProbes));
  if (k < steady) return kSteadyProbes[k];
  if (k < steady + kSweeps) return sweepProbe(k - steady);
  return singleTapProbe(k - steady - kSweeps);
}
constexpr int kProbeCount = static_cast<int>(std::size(kSteadyProbes)) + kSweeps + kSingleTaps;

std::string encodeRun(const ExploreRun& r) {
  std::ostringstream out;
  out << r.outcome << ' ' << r.run << ' ' << r.stuckAt << ' ' << r.hero.x << ' ' << r.hero.y << ' '
      << r.hero.facing << ' ' << (r.hero.state.empty() ? "-" : r.hero.state) << ' '
      << r.taps.size();
  for (const ScriptedTap& t : r.taps) out << ' ' << t.press << ' ' << t.release;
  return out.str();
}

ExploreRun decodeRun(const std::string& text, int run) {
  ExploreRun r;
  r.run = run;
  std::istringstream in(text);
  int outcome = ExploreRun::NotLoaded;
  size_t n = 0;
  if (!(in >> outcome >> r.run >> r.stuckAt >> r.hero.x >> r.hero.y >> r.hero.facing >>
        r.hero.state >> n)) {
    r.outcome = ExploreRun::NotLoaded;
    return r;
  }
  r.outcome = static_cast<ExploreRun::Outcome>(outcome);
  if (r.hero.state == "-") r.hero.state.clear();
  for (size_t i = 0; i < n; ++i) {
    ScriptedTap t;
    if (!(in >> t.press >> t.release)) break;
    r.taps.push_back(t);
  }
  return r;
}

// One run, in a copy of the prepared game. When the hero stops making progress, each probe
// plays on in a copy of that copy, which ends as soon as it sees him move on.
ExploreRun playRun(LevelPlayer& player, const std::vector<ScriptedTap>& taps, int run,
                   uint64_t maxSteps) {
  ExploreRun result;
  result.run = run;
  Progress progress;
  // What he had reached when he stopped; a probe must take him beyond it.
  std::set<Cell> before;
  int starsBefore = 0, coinsBefore = 0;
  uint64_t probeFrom = 0;
  bool probing = false, decided = false;
  TapDecider script = scriptedTaps(taps), probe;
  TapDecider decide = [&](uint64_t s, const HeroView& h) {
    return probing ? probe(s, h) : script(s, h);
  };
  StepWatcher watch = [&](uint64_t s, const HeroView& h, const PlayReport& r) {
    bool moved = progress.advance(s, h, r);
    if (probing) {
      if ((moved && progress.beyond(cellOf(h), before)) || r.stars > starsBefore ||
          r.coins > coinsBefore)
        _exit(0);
      if (s >= probeFrom + kNoProgressSteps) _exit(1);
      return true;
    }
    if (moved || s < progress.last + kNoProgressSteps || h.state.empty() || h.state == "dead")
      return true;
    result.stuckAt = progress.last;
    result.hero = h;
    before = progress.cells;
    starsBefore = r.stars;
    coinsBefore = r.coins;
    probeFrom = s;
    decided = true;
    result.outcome = ExploreRun::SoftLock;
    for (int k = 0; k < kProbeCount; ++k) {
      std::fflush(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        probing = true;
        probe = probeTaps(probeNumber(k), s);
        return true;
      }
      if (pid < 0) break;
      int status = 0;
      waitpid(pid, &status, 0);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.outcome = ExploreRun::Waiting;
        break;
      }
    }
    return false;
  };
  PlayReport r = player.playWatched(decide, maxSteps, watch);
  // A probe that played to the end of the level: only a clear is progress.
  if (probing) _exit(r.outcome == PlayReport::Clear ? 0 : 1);
  result.taps = r.taps;
  if (!decided) {
    result.outcome = r.outcome == PlayReport::Clear       ? ExploreRun::Cleared
                     : r.outcome == PlayReport::Death     ? ExploreRun::Lost
                     : r.outcome == PlayReport::NotLoaded ? ExploreRun::NotLoaded
                                                          : ExploreRun::TimedOut;
  }
  return result;
}

}  // namespace

std::vector<ScriptedTap> perturbTaps(const std::vector<ScriptedTap>& taps, uint32_t seed,
                                     const std::string& name, int run) {
  std::mt19937 rng(runSeed(seed, name, run));
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto between = [&](int64_t a, int64_t b) {
    return std::uniform_int_distribution<int64_t>(a, std::max(a, b))(rng);
  };
  struct Press {
    int64_t at, hold;
  };
  std::vector<Press> out;
  int64_t lastRelease = 0;
  for (const ScriptedTap& t : taps) {
    auto press = static_cast<int64_t>(t.press);
    auto hold = std::max<int64_t>(1, static_cast<int64_t>(t.release) - press);
    // Added: a stray tap in the pause before this press.
    if (chance(0.08) && press > lastRelease + 4)
      out.push_back({between(lastRelease + 1, press - 3), between(1, 40)});
    lastRelease = static_cast<int64_t>(t.release);
    if (chance(0.06)) continue;                   // dropped
    if (chance(0.25)) press += between(-15, 15);  // shifted
    if (chance(0.2))                              // stretched or shortened
      hold = std::max<int64_t>(
          1, std::lround(hold * std::uniform_real_distribution<double>(0.5, 1.8)(rng)));
    out.push_back({press, hold});
  }
  // A tap or two after the script's end.
  if (chance(0.3))
    for (int64_t i = 0, n = between(1, 2); i < n; ++i)
      out.push_back({lastRelease + between(30, 400), between(1, 40)});
  std::sort(out.begin(), out.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
  // In order, none before the release of the one before (it may fall in that step).
  std::vector<ScriptedTap> script;
  int64_t free = 0;
  for (const Press& p : out) {
    int64_t at = std::max({p.at, free, int64_t{0}});
    script.push_back({static_cast<uint64_t>(at), static_cast<uint64_t>(at + p.hold)});
    free = at + p.hold;
  }
  return script;
}

ExploreSummary exploreLevel(LevelPlayer& player, const std::string& levelFile, int episode,
                            int level, const std::string& name,
                            const std::vector<ScriptedTap>& taps, int runs, uint32_t seed, int jobs,
                            uint64_t maxSteps) {
  ExploreSummary summary;
  summary.level = name;
  summary.runs = runs;
  if (!player.prepare(levelFile, episode, level)) {
    summary.notLoaded = runs;
    return summary;
  }
  std::vector<std::function<std::string()>> work;
  for (int i = 0; i < runs; ++i)
    work.push_back([&player, &taps, &name, seed, i, maxSteps] {
      return encodeRun(playRun(player, perturbTaps(taps, seed, name, i), i, maxSteps));
    });
  std::vector<std::string> texts = player.runAll(work, jobs);
  for (int i = 0; i < runs; ++i) {
    ExploreRun r = decodeRun(texts[static_cast<size_t>(i)], i);
    switch (r.outcome) {
      case ExploreRun::Cleared:
        ++summary.cleared;
        break;
      case ExploreRun::Lost:
        ++summary.lost;
        break;
      case ExploreRun::Waiting:
        ++summary.waiting;
        break;
      case ExploreRun::TimedOut:
        ++summary.timedOut;
        break;
      case ExploreRun::NotLoaded:
        ++summary.notLoaded;
        break;
      case ExploreRun::SoftLock:
        summary.softLocks.push_back(r);
        break;
    }
  }
  return summary;
}

std::string describeSoftLock(const std::string& level, const ExploreRun& r) {
  char where[160];
  std::snprintf(where, sizeof where, "from step %llu the hero (%s at %.0f, %.0f) makes no progress",
                static_cast<unsigned long long>(r.stuckAt), r.hero.state.c_str(), r.hero.x,
                r.hero.y);
  return "SOFT-LOCK " + level + " run " + std::to_string(r.run) + ": " + where + "; taps " +
         (r.taps.empty() ? std::string("(none)") : formatTaps(r.taps));
}

}  // namespace quop::levels
