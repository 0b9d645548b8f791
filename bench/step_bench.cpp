// What one fixed step of the game costs against the physics it drives: shipped levels (1-1,
// 4-25) played headless with their recorded taps, and a generated level of about 10,000
// nodes. Each step of play is timed whole (input, updates, physics, actions); at every
// sampled step the Box2D world is copied (the same bodies, fixtures, poses, velocities and
// awake flags, no listener, no game) and a bare Box2D step of the copy is timed. Prints, in
// one run, the ratios, the cost per node, and each level's warm load time.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play_session.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "level/game_arbiter.h"
#include "tools/levels/level_assembly.h"
#include "tools/levels/level_generator.h"
#include "tools/levels/level_player.h"
#include "tools/levels/level_source.h"
#include "tools/levels/tool_session.h"

#ifndef QUOP_SOURCE_DIR
#define QUOP_SOURCE_DIR "."
#endif

namespace {

using namespace quop;
using Clock = std::chrono::steady_clock;

constexpr int kPlaySteps = 600;    // ten seconds of play
constexpr int kSampleEvery = 5;    // steps between two copies of the world
constexpr size_t kFlatFrom = 200;  // levels this large and more should cost the same per node
// The game's world steps with these solver passes (engine/physics/physics_world.cpp).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

struct LevelCase {
  std::string name;
  int episode = 1, level = 1;
  std::string file;  // a level file on the disk for the generated level, else empty
  std::vector<ScriptedTap> taps;
};
std::vector<LevelCase>& cases() {
  static std::vector<LevelCase> c;
  return c;
}

// Best per-step figures of each level over the repetitions.
struct Figures {
  double step = 0, bare = 0, load = 0;
  size_t nodes = 0, bodies = 0;
};
std::map<std::string, Figures>& figures() {
  static std::map<std::string, Figures> f;
  return f;
}
void keepBest(double& slot, double value) {
  if (value > 0 && (slot == 0 || value < slot)) slot = value;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

size_t countNodes(const Node& n) {
  size_t total = 1;
  for (const auto& c : n.children()) total += countNodes(*c);
  return total;
}

// --- The bare copy of the game's world.

std::unique_ptr<b2World> copyWorld(const b2World& from) {
  auto w = std::make_unique<b2World>(from.GetGravity());
  for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* copy = w->CreateBody(&def);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      copy->SetMassData(&md);
    }
    copy->SetAwake(def.awake);
  }
  return w;
}

// One bare step of a copy of the world as it is now. The copy steps once untimed first, so
// that its contacts exist and are warm, as the game's are.
double bareStep(const b2World& world) {
  auto copy = copyWorld(world);
  const float dt = static_cast<float>(FIXED_UPDATE_INTERVAL);
  copy->Step(dt, kVelocityIterations, kPositionIterations);
  auto t0 = Clock::now();
  copy->Step(dt, kVelocityIterations, kPositionIterations);
  return seconds(Clock::now() - t0);
}

// --- Playing.

bool startLevel(PlaySession& session, const LevelCase& c) {
  levels::freshEngine();
  rng().seed(1);
  Options o;
  o.headless = true;
  o.level = LevelChoice{c.episode, c.level};
  o.levelFile = c.file;
  o.taps = c.taps;
  o.until.kind = UntilRule::Clear;
  if (!session.start(o, true)) return false;
  // The level's entrance (its loader) takes a few steps before play starts.
  for (int i = 0; i < 600 && !session.playing(); ++i) session.step();
  return session.playing();
}

void BM_Step(benchmark::State& state) {
  const LevelCase& c = cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  for (auto _ : state) {
    PlaySession session;
    if (!startLevel(session, c)) {
      state.SkipWithError("the level does not load");
      return;
    }
    Figures& f = figures()[c.name];
    f.nodes = countNodes(*director().currentScene());
    f.bodies = physicsWorld().bodyCount();
    double game = 0, bare = 0;
    int samples = 0;
    for (int s = 0; s < kPlaySteps; ++s) {
      if (s % kSampleEvery == 0) {
        bare += bareStep(*physicsWorld().box2d());
        ++samples;
      }
      auto t0 = Clock::now();
      session.step();
      game += seconds(Clock::now() - t0);
    }
    state.SetIterationTime(game / kPlaySteps);
    keepBest(f.step, game / kPlaySteps);
    keepBest(f.bare, bare / samples);
  }
}

// A warm load: the level asked for again in a running game until it is on screen.
void BM_Load(benchmark::State& state) {
  const LevelCase& c = cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  PlaySession session;
  if (!startLevel(session, c)) {
    state.SkipWithError("the level does not load");
    return;
  }
  for (auto _ : state) {
    auto t0 = Clock::now();
    GameArbiter::loadLevel(c.episode, c.level, false);
    for (int i = 0; i < 10; ++i) {
      director().step();
      Node* hero = GameArbiter::getPlayer();
      if (hero && hero->root() == director().currentScene()) break;
    }
    double t = seconds(Clock::now() - t0);
    state.SetIterationTime(t);
    keepBest(figures()[c.name].load, t);
  }
}

// --- The levels.

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

LevelCase shipped(int episode, int level) {
  LevelCase c;
  c.name = std::to_string(episode) + "-" + std::to_string(level);
  c.episode = episode;
  c.level = level;
  auto path = std::filesystem::path(QUOP_SOURCE_DIR) / "content/levels" / (c.name + ".taps");
  auto taps = levels::parseTapText(levels::tapTextOfSolution(readText(path)));
  if (taps)
    c.taps = *taps;
  else
    std::fprintf(stderr, "step_bench: no recorded taps in %s\n", path.string().c_str());
  return c;
}

// The pieces of 4-25 laid one after another `copies` times after a long run: a level as
// busy as the busiest shipped one, and many times longer. Played without taps: the hero
// walks the opening run while the rest of the level runs around him.
std::optional<LevelCase> generated(const std::filesystem::path& dir, int copies) {
  const char* busy =
      " conveyor bumper plate spikes portal spikes hurdle hole bumper portal ledge hurdle"
      " bumper hole hurdle plate";
  std::string line = "4-99 0.97 0 425 Bench | A generated level for the step benchmark. | run@3000";
  for (int i = 0; i < copies; ++i) line += busy;
  try {
    levels::LevelPlan plan = levels::parsePlanLine(line);
    levels::LevelSource src =
        levels::parseLevelSource(levels::generateLevelText(plan), "4-99.yaml");
    if (!levels::buildLevelFile(src, dir.string())) return std::nullopt;
    LevelCase c;
    c.name = "generated";
    c.episode = 4;
    c.level = 99;
    c.file = (dir / src.fileName()).string();
    return c;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "step_bench: the generated level cannot be made: %s\n", e.what());
    return std::nullopt;
  }
}

void printFigures() {
  std::printf("\nbest of the repetitions; %d steps of play, a bare step every %d\n", kPlaySteps,
              kSampleEvery);
  std::printf("%-10s %7s %7s %11s %11s %7s %12s %10s\n", "level", "nodes", "bodies", "step (us)",
              "bare (us)", "ratio", "us per node", "load (ms)");
  double maxPerNode = 0, minPerNode = 0;
  for (const LevelCase& c : cases()) {
    const Figures& f = figures()[c.name];
    if (f.nodes == 0) continue;  // not run (a filter) or not loaded
    double perNode = f.nodes ? f.step * 1e6 / static_cast<double>(f.nodes) : 0;
    // The goal holds from 200 nodes up: below, the step's fixed costs are most of it.
    if (f.nodes >= kFlatFrom) {
      if (perNode > maxPerNode) maxPerNode = perNode;
      if (minPerNode == 0 || perNode < minPerNode) minPerNode = perNode;
    }
    std::printf("%-10s %7zu %7zu %11.1f %11.1f %7.2f %12.4f %10.2f\n", c.name.c_str(), f.nodes,
                f.bodies, f.step * 1e6, f.bare * 1e6, f.bare > 0 ? f.step / f.bare : 0.0, perNode,
                f.load * 1e3);
  }
  std::printf("whole fixed update / bare Box2D step: goal at most 3 (4-25)\n");
  if (minPerNode > 0)
    std::printf(
        "cost per node, largest / smallest over the levels of %zu nodes and more: %.2f (goal: "
        "within 1.5)\n",
        kFlatFrom, maxPerNode / minPerNode);
  std::printf("load of 4-25: goal under 10 ms warm\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!levels::startToolSession("")) return 1;
  setLogLevel(LogLevel::Error);
  auto dir = std::filesystem::temp_directory_path() / "quop-step-bench";
  std::filesystem::create_directories(dir);
  cases() = {shipped(1, 1), shipped(4, 25)};
  if (auto g = generated(dir, 4)) cases().push_back(*g);
  for (size_t i = 0; i < cases().size(); ++i) {
    benchmark::RegisterBenchmark("BM_Step", BM_Step)
        ->Arg(static_cast<int64_t>(i))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Load", BM_Load)
        ->Arg(static_cast<int64_t>(i))
        ->UseManualTime()
        ->Iterations(5)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printFigures();
  levels::endToolSession();
  std::filesystem::remove_all(dir);
  return 0;
}
