// quop_levels: builds level, prefab and scene files from their descriptions through the
// persistence facade, records the levels' solutions and plays them.
//   quop_levels build --data DIR --out DIR [--stamp FILE] DESCRIPTION...
//   quop_levels prefab --data DIR --out DIR [--stamp FILE] DESCRIPTION...
//   quop_levels scene --data DIR --out DIR [--stamp FILE] DESCRIPTION...
//   quop_levels record --data DIR [--jobs N] [--max-steps N] DESCRIPTION...
//   quop_levels play --data DIR --level E-L [--taps LIST] [--trace] [--repeat N] LEVELFILE
//   quop_levels generate --plan FILE --out DIR [--force] [NAME...]
//   quop_levels soak --data DIR --levels DIR [--seconds N]
//   quop_levels explore --data DIR --levels DIR [--runs N] [--seed N] [--jobs N] [NAME...]
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/levels/explorer.h"
#include "tools/levels/level_assembly.h"
#include "tools/levels/level_generator.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_player.h"
#include "tools/levels/prefab_source.h"
#include "tools/levels/route_solver.h"
#include "tools/levels/scene_source.h"
#include "tools/levels/tool_session.h"

using namespace quop;
using namespace quop::levels;

namespace {

int toolUsage() {
  std::fprintf(stderr,
               "usage: quop_levels build --data DIR --out DIR [--stamp FILE] DESCRIPTION...\n"
               "       quop_levels prefab --data DIR --out DIR [--stamp FILE] DESCRIPTION...\n"
               "       quop_levels scene --data DIR --out DIR [--stamp FILE] DESCRIPTION...\n"
               "       quop_levels record --data DIR [--jobs N] [--max-steps N] DESCRIPTION...\n"
               "       quop_levels play --data DIR --level E-L [--taps LIST] [--trace] "
               "[--repeat N] LEVELFILE\n"
               "       quop_levels generate --plan FILE --out DIR [--force] [NAME...]\n"
               "       quop_levels soak --data DIR --levels DIR [--seconds N]\n"
               "       quop_levels explore --data DIR --levels DIR [--runs N] [--seed N] "
               "[--jobs N] [--max-steps N] [NAME...]\n");
  return 2;
}

struct Args {
  std::string command, data, out, stamp, level, taps;
  bool trace = false;
  bool force = false;
  double seconds = 60;
  std::string levels;
  std::string plan;
  int repeat = 1;
  int jobs = 8;
  int runs = 20;
  uint32_t seed = 1;
  uint64_t maxSteps = 6000;
  bool maxStepsGiven = false;
  std::vector<std::string> files;
};

std::optional<Args> parseArgs(int argc, char** argv) {
  Args a;
  if (argc < 2) return std::nullopt;
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string k = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    // A whole number (or, for a double, any number) and nothing after it.
    auto number = [&](auto& into) {
      std::string v;
      if (!value(v)) return false;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), into);
      return ec == std::errc() && end == v.data() + v.size();
    };
    if (k == "--data") {
      if (!value(a.data)) return std::nullopt;
    } else if (k == "--out") {
      if (!value(a.out)) return std::nullopt;
    } else if (k == "--stamp") {
      if (!value(a.stamp)) return std::nullopt;
    } else if (k == "--level") {
      if (!value(a.level)) return std::nullopt;
    } else if (k == "--taps") {
      if (!value(a.taps)) return std::nullopt;
    } else if (k == "--max-steps") {
      if (!number(a.maxSteps)) return std::nullopt;
      a.maxStepsGiven = true;
    } else if (k == "--repeat") {
      if (!number(a.repeat)) return std::nullopt;
    } else if (k == "--jobs") {
      if (!number(a.jobs)) return std::nullopt;
    } else if (k == "--runs") {
      if (!number(a.runs) || a.runs < 1) return std::nullopt;
    } else if (k == "--seed") {
      if (!number(a.seed)) return std::nullopt;
    } else if (k == "--seconds") {
      if (!number(a.seconds)) return std::nullopt;
    } else if (k == "--levels") {
      if (!value(a.levels)) return std::nullopt;
    } else if (k == "--plan") {
      if (!value(a.plan)) return std::nullopt;
    } else if (k == "--force") {
      a.force = true;
    } else if (k == "--trace") {
      a.trace = true;
    } else if (k.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      a.files.push_back(k);
    }
  }
  return a;
}

// Builds each description into --out with `buildOne`, which names what went wrong; the stamp
// is written only when every one was built.
int buildEach(const Args& a,
              bool (*buildOne)(const std::string& description, const std::string& outDir)) {
  if (a.out.empty() || a.files.empty()) return toolUsage();
  if (!startToolSession(a.data)) return 1;
  int failed = 0;
  for (const std::string& f : a.files)
    if (!buildOne(f, a.out)) ++failed;
  endToolSession();
  if (failed) return 1;
  if (!a.stamp.empty()) std::ofstream(a.stamp) << "done\n";
  return 0;
}

bool buildLevel(const std::string& description, const std::string& outDir) {
  try {
    return buildLevelFile(loadLevelSource(description), outDir);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "quop_levels: %s\n", e.what());
    return false;
  }
}

// Plays one level file with a tap script, printing the outcome (and with --trace the hero
// at every step).
int play(const Args& a) {
  int e = 0, l = 0;
  if (a.files.size() != 1 || std::sscanf(a.level.c_str(), "%d-%d", &e, &l) != 2) return toolUsage();
  std::vector<ScriptedTap> taps;
  if (!a.taps.empty()) {
    auto parsed = parseTapText(a.taps);
    if (!parsed) return toolUsage();
    taps = *parsed;
  }
  if (!startToolSession(a.data)) return 1;
  LevelPlayer player;
  std::function<void(uint64_t, const HeroView&, TapAction)> watch =
      [](uint64_t s, const HeroView& h, TapAction out) {
        std::printf("%llu %.1f %.1f %s%s%s\n", static_cast<unsigned long long>(s), h.x, h.y,
                    h.state.c_str(), out.release ? " RELEASE" : "", out.press ? " PRESS" : "");
      };
  PlayReport r;
  for (int i = 0; i < a.repeat; ++i) {
    if (!player.prepare(a.files[0], e, l)) {
      std::fprintf(stderr, "quop_levels: %s cannot be played\n", a.files[0].c_str());
      endToolSession();
      return 1;
    }
    DeciderMaker make = [&] { return scriptedTaps(taps, a.trace ? watch : decltype(watch){}); };
    r = player.tryOne(make, a.maxSteps);
    std::printf("%s\n", r.line().c_str());
  }
  endToolSession();
  return r.cleared() ? 0 : 1;
}

// The episode and level a description is played as: the skip level is played in place of
// level 1-1, as the runner plays it.
std::pair<int, int> playedAs(const LevelSource& src) {
  return src.level == 0 ? std::pair{1, 1} : std::pair{src.episode, src.level};
}

std::string solutionPathOf(const std::string& description) {
  std::filesystem::path p(description);
  return (p.parent_path() / (p.stem().string() + ".taps")).string();
}

bool writeSolution(const std::string& path, const LevelSource& src, const PlayReport& r) {
  std::ofstream out(path);
  out << "# " << src.name() << ": the presses of the one button (step or press:release, in "
      << "steps of play), recorded from the route by quop_levels record\n"
      << formatTaps(r.taps) << "\n";
  return static_cast<bool>(out);
}

// Builds each description afresh, plays its route (searching where it fails) and stores
// the solution found beside the description.
int record(const Args& a) {
  if (a.files.empty()) return toolUsage();
  if (!startToolSession(a.data)) return 1;
  std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("quop-record-" + std::to_string(getpid()));
  int failed = 0;
  for (const std::string& f : a.files) {
    try {
      LevelSource src = loadLevelSource(f);
      if (!buildLevelFile(src, scratch.string())) {
        ++failed;
        continue;
      }
      std::string file = (scratch / src.fileName()).string();
      auto [e, l] = playedAs(src);
      LevelPlayer player;
      if (!player.prepare(file, e, l)) {
        std::printf("%s: cannot be played\n", src.name().c_str());
        ++failed;
        continue;
      }
      SolveResult s = solveRoute(player, src.route, a.maxSteps, a.jobs);
      std::printf("%s: %s %s (%d tries) taps=%s\n", src.name().c_str(),
                  s.found ? "solved" : "NOT SOLVED", s.best.line().c_str(), s.tries,
                  formatTaps(s.best.taps).c_str());
      std::fflush(stdout);
      if (!s.found) {
        ++failed;
        continue;
      }
      writeSolution(solutionPathOf(f), src, s.best);
    } catch (const SourceError& e) {
      std::fprintf(stderr, "quop_levels: %s\n", e.what());
      ++failed;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  endToolSession();
  return failed ? 1 : 0;
}

// Writes first drafts of descriptions from the plan's lines into --out, keeping every
// description that exists already (edited by hand) unless --force; with names, only those.
int generate(const Args& a) {
  if (a.plan.empty() || a.out.empty()) return toolUsage();
  auto text = readTextFile(a.plan);
  if (!text) {
    std::fprintf(stderr, "quop_levels: %s cannot be read\n", a.plan.c_str());
    return 1;
  }
  std::istringstream lines(*text);
  int written = 0, n = 0;
  for (std::string line; std::getline(lines, line);) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    try {
      LevelPlan plan = parsePlanLine(line);
      std::string name = levelName(plan.episode, plan.level);
      if (!a.files.empty() && std::find(a.files.begin(), a.files.end(), name) == a.files.end())
        continue;
      std::filesystem::path out = std::filesystem::path(a.out) / (name + ".yaml");
      if (std::filesystem::exists(out) && !a.force) continue;
      std::ofstream(out) << generateLevelText(plan);
      ++written;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quop_levels: %s:%d: %s\n", a.plan.c_str(), n, e.what());
      return 1;
    }
  }
  std::printf("%d descriptions written\n", written);
  return 0;
}

// Resident memory of this process in kB (0 where the system does not say).
long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A level of the data tree with its recorded solution.
struct RecordedLevel {
  std::string name, file;
  int episode, level;
  std::vector<ScriptedTap> taps;
};

// The levels whose solutions lie in `dir` (only those of `only`, when given), in game order;
// the skip level is played as 1-1.
std::vector<RecordedLevel> recordedLevels(const std::string& dir,
                                          const std::vector<std::string>& only) {
  std::vector<RecordedLevel> levels;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".taps") continue;
    std::string name = e.path().stem().string();
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::string script = tapTextOfSolution(readTextFile(e.path().string()).value_or(""));
    RecordedLevel lv{name, "data/level/level_" + name + ".dat", 1, 1, {}};
    if (name != "cheat" && std::sscanf(name.c_str(), "%d-%d", &lv.episode, &lv.level) != 2)
      continue;
    if (!script.empty()) lv.taps = parseTapText(script).value_or(std::vector<ScriptedTap>{});
    levels.push_back(lv);
  }
  std::sort(levels.begin(), levels.end(), [](const RecordedLevel& x, const RecordedLevel& y) {
    return std::tie(x.episode, x.level) < std::tie(y.episode, y.level);
  });
  return levels;
}

// Plays every level of the data tree with its recorded solution, again and again in this
// one process, each on a fresh engine, for the given time; prints the resident memory at
// the start and the end. Fails when a play does not clear with its stars.
int soak(const Args& a) {
  if (a.levels.empty()) return toolUsage();
  if (!startToolSession(a.data)) return 1;
  std::vector<RecordedLevel> levels = recordedLevels(a.levels, {});
  if (levels.empty()) {
    std::fprintf(stderr, "quop_levels: no recorded solutions in %s\n", a.levels.c_str());
    endToolSession();
    return 1;
  }
  std::printf("soak: %zu levels, resident memory before the first: %ld kB\n", levels.size(),
              residentKb());
  std::fflush(stdout);
  long startKb = 0;
  auto begin = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  };
  int plays = 0, failures = 0, rounds = 0;
  long firstRoundKb = 0;
  LevelPlayer player;
  for (size_t i = 0; elapsed() < a.seconds; ++i) {
    const RecordedLevel& lv = levels[i % levels.size()];
    if (i > 0 && i % levels.size() == 0 && ++rounds == 1) firstRoundKb = residentKb();
    PlayReport r;
    if (player.prepare(lv.file, lv.episode, lv.level))
      r = player.playHere(scriptedTaps(lv.taps), a.maxSteps);
    else
      r.outcome = PlayReport::NotLoaded;
    ++plays;
    // The start counts from the first play on: by then the game has loaded what it keeps.
    if (plays == 1) {
      startKb = residentKb();
      std::printf("soak: resident memory at the start (after the first play): %ld kB\n", startKb);
      std::fflush(stdout);
    }
    if (!solved(r)) {
      ++failures;
      std::printf("soak: %s did not clear with its stars: %s\n", lv.name.c_str(), r.line().c_str());
    }
  }
  long endKb = residentKb();
  std::printf(
      "soak: %d plays in %.0f s (%d full rounds), %d failed; resident memory at the end: "
      "%ld kB%s\n",
      plays, elapsed(), rounds, failures, endKb,
      firstRoundKb ? (" (" + std::to_string(firstRoundKb) + " kB after the first round)").c_str()
                   : "");
  endToolSession();
  return failures ? 1 : 0;
}

// A run is played for at most this long: five minutes.
constexpr uint64_t kExploreSteps = 18000;

// Plays every level (or the named ones) `runs` times with its recorded taps changed at
// random and reports each soft-lock found, with the taps that reached it; fails when there
// is one, or a level that cannot be played.
int explore(const Args& a) {
  if (a.levels.empty()) return toolUsage();
  if (!startToolSession(a.data)) return 1;
  std::vector<RecordedLevel> levels = recordedLevels(a.levels, a.files);
  if (levels.empty()) {
    std::fprintf(stderr, "quop_levels: no recorded solutions in %s\n", a.levels.c_str());
    endToolSession();
    return 1;
  }
  ExploreSummary total;
  int softLocks = 0, unplayable = 0;
  LevelPlayer player;
  for (const RecordedLevel& lv : levels) {
    ExploreSummary s = exploreLevel(player, lv.file, lv.episode, lv.level, lv.name, lv.taps, a.runs,
                                    a.seed, a.jobs, a.maxStepsGiven ? a.maxSteps : kExploreSteps);
    std::printf(
        "explore %s: %d runs: %d cleared, %d lost, %d waiting, %d timed out, %zu soft-locks\n",
        lv.name.c_str(), s.runs, s.cleared, s.lost, s.waiting, s.timedOut, s.softLocks.size());
    for (const ExploreRun& r : s.softLocks)
      std::printf("%s\n", describeSoftLock(lv.name, r).c_str());
    if (s.notLoaded)
      std::printf("explore %s: %d runs could not be played\n", lv.name.c_str(), s.notLoaded);
    std::fflush(stdout);
    total.runs += s.runs;
    total.cleared += s.cleared;
    total.lost += s.lost;
    total.waiting += s.waiting;
    total.timedOut += s.timedOut;
    softLocks += static_cast<int>(s.softLocks.size());
    unplayable += s.notLoaded;
  }
  std::printf(
      "explore: %d runs of %zu levels (seed %u): %d cleared, %d lost, %d waiting, %d timed out, "
      "%d soft-locks%s\n",
      total.runs, levels.size(), a.seed, total.cleared, total.lost, total.waiting, total.timedOut,
      softLocks, unplayable ? (", " + std::to_string(unplayable) + " not played").c_str() : "");
  endToolSession();
  return softLocks || unplayable ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto args = parseArgs(argc, argv);
  if (!args) return toolUsage();
  if (args->command == "build") return buildEach(*args, buildLevel);
  if (args->command == "prefab") return buildEach(*args, buildPrefabFile);
  if (args->command == "scene") return buildEach(*args, buildSceneFile);
  if (args->command == "play") return play(*args);
  if (args->command == "record") return record(*args);
  if (args->command == "generate") return generate(*args);
  if (args->command == "soak") return soak(*args);
  if (args->command == "explore") return explore(*args);
  return toolUsage();
}
