// The physics layer against bare Box2D: the same pile of a few hundred boxes and balls
// falling into a bin, stepped through the components (with write-back to the nodes) and
// through a b2World alone, in one run. Prints the ratios at the end (goal: at most 1.25).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/engine.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

namespace {

using namespace quop;

constexpr int kColumns = 20;
constexpr int kRows = 15;  // 300 falling bodies
constexpr int kSteps = 120;

// One falling body of the pile, in world units.
struct Piece {
  Vec2 at;
  bool ball;
};
// Both worlds are built from this one list, so their pieces start alike. Odd rows are shifted by
// 10: row 1, column 2 gives (212 + 60 + 10, 100 + 30) = (282, 130), a ball since 1 + 2 divides by
// 3.
std::vector<Piece> pile() {
  std::vector<Piece> out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      out.push_back({{212.0 + c * 30 + (r % 2) * 10, 100.0 + r * 30}, (r + c) % 3 == 0});
  return out;
}
// The bin: floor and two walls, as (centre, width, height).
struct Wall {
  Vec2 at;
  double w, h;
};
// The floor's top lies at 700 - 20 = 680 and the walls' inner faces at 132 and 892; the pile
// starts inside, with x from 212 to 792 and y from 100 to 520.
const Wall kBin[] = {{{512, 700}, 800, 40}, {{112, 400}, 40, 600}, {{912, 400}, 40, 600}};

// --- Bare Box2D.

class Counter : public b2ContactListener {
 public:
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
  void PreSolve(b2Contact* c, const b2Manifold*) override {
    b2WorldManifold m;
    // The result is dropped, but working it out gives this listener a cost per contact; the
    // layer's callbacks are handed contact points as well.
    c->GetWorldManifold(&m);
    ++presolves;
  }
  long begins = 0, ends = 0, presolves = 0;
};

std::unique_ptr<b2World> bareWorld() {
  auto w = std::make_unique<b2World>(b2Vec2(0, 10));
  auto add = [&](Vec2 at, b2BodyType type, const b2Shape& shape) {
    b2BodyDef def;
    def.type = type;
    // A hundred world units make one Box2D unit, and y grows downwards, as the gravity of (0, 10)
    // does.
    def.position.Set(static_cast<float>(at.x / 100), static_cast<float>(at.y / 100));
    b2FixtureDef fd;
    // Points at the caller's local shape, which is enough because CreateFixture clones it.
    fd.shape = &shape;
    // componentScene sets no density or friction, so the two piles are alike only while these
    // match what Fixture starts with.
    fd.density = 1;
    fd.friction = 0.2f;
    w->CreateBody(&def)->CreateFixture(&fd);
  };
  for (const Wall& wall : kBin) {
    b2PolygonShape box;
    // SetAsBox takes half sizes, hence 200 for 2 * 100: the floor of 800 by 40 becomes 4 by 0.2.
    // The pieces' 0.12 below is likewise half of 24 units.
    box.SetAsBox(static_cast<float>(wall.w / 200), static_cast<float>(wall.h / 200));
    add(wall.at, b2_staticBody, box);
  }
  for (const Piece& p : pile()) {
    b2PolygonShape box;
    box.SetAsBox(0.12f, 0.12f);
    b2CircleShape ball;
    ball.m_radius = 0.12f;
    add(p.at, b2_dynamicBody, p.ball ? static_cast<const b2Shape&>(ball) : box);
  }
  return w;
}

void stepBare(benchmark::State& state, bool listener) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new world each time, since a stepped pile has already fallen; the timed steps then cover
    // the same fall in each iteration.
    auto w = bareWorld();
    Counter counter;
    if (listener) w->SetContactListener(&counter);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) w->Step(static_cast<float>(FIXED_UPDATE_INTERVAL), 8, 3);
    benchmark::DoNotOptimize(w->GetBodyList()->GetPosition());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
void BM_BareBox2D(benchmark::State& state) { stepBare(state, false); }
void BM_BareBox2DWithListener(benchmark::State& state) { stepBare(state, true); }

// --- The component layer.

std::unique_ptr<Node> componentScene(bool callbacks, long& calls) {
  auto root = Node::create("bin");
  auto add = [&](Vec2 at, BodyType type) {
    Node* n = root->addChild(Node::create());
    n->setPosition(at);
    auto* body = n->gameObject()->add<Body>();
    body->setType(type);
    return n->gameObject()->add<Fixture>(body);
  };
  for (const Wall& wall : kBin) add(wall.at, BodyType::Static)->setBox(wall.w, wall.h);
  for (const Piece& p : pile()) {
    Fixture* f = add(p.at, BodyType::Dynamic);
    if (p.ball)
      f->setCircle(12);
    else
      f->setBox(24, 24);
    if (!callbacks) continue;
    // calls is captured by reference, so the caller's counter must outlive the tree;
    // stepComponents declares it first and drops the tree before leaving the scope.
    f->setBeginContact([&calls](Fixture&, Fixture&, ContactPoints, double) { ++calls; });
    f->setEndContact([&calls](Fixture&, Fixture&, ContactPoints, double) { ++calls; });
    f->setPreSolve([&calls](Fixture&, Fixture&, ContactPoints, double) {
      ++calls;
      return false;
    });
  }
  return root;
}

void stepComponents(benchmark::State& state, bool callbacks) {
  for (auto _ : state) {
    state.PauseTiming();
    // Must come before the scene is built: physicsWorld() is shared between runs, and this scene's
    // bodies have to be in the world that is stepped below.
    resetEngine();
    long calls = 0;
    auto root = componentScene(callbacks, calls);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) physicsWorld().step();
    benchmark::DoNotOptimize(root->child(kColumns)->position());
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
}
void BM_ComponentLayer(benchmark::State& state) { stepComponents(state, false); }
void BM_ComponentLayerWithCallbacks(benchmark::State& state) { stepComponents(state, true); }

BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBox2DWithListener)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentLayerWithCallbacks)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's best CPU time (over repetitions, if asked
// for) for the ratios: CPU time is the least disturbed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Skips the mean, median and deviation rows that repetitions add; a small deviation would
      // otherwise be kept as the best time.
      if (r.run_type != Run::RT_Iteration) continue;
      auto [it, fresh] = times.try_emplace(r.run_name.function_name, r.GetAdjustedCPUTime());
      // The first run is stored as it is and later ones can only lower it: 52, 50 and 51 leave 50.
      if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
    }
  }
  std::map<std::string, double> times;
};

void printRatio(const RatioReporter& rep, const char* layer, const char* bare) {
  auto a = rep.times.find(layer), b = rep.times.find(bare);
  // A filter on the command line can leave either benchmark out, and then no ratio is printed.
  // Otherwise 12 ms against 10 ms gives 1.200.
  if (a == rep.times.end() || b == rep.times.end() || b->second <= 0) return;
  std::printf("ratio %s / %s: %.3f\n", layer, bare, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "BM_ComponentLayer", "BM_BareBox2D");
  printRatio(reporter, "BM_ComponentLayerWithCallbacks", "BM_BareBox2DWithListener");
  benchmark::Shutdown();
  return 0;
}
