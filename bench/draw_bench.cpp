// Time per frame of a scene of about 500 sprites drawn to a memory bitmap: plain pictures,
// tinted and flipped ones, tiled strips, and the same scene mostly outside the view (culled),
// each reported as a ratio to the plain scene of the same run.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/random.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"

using namespace quop;

namespace {

struct Scene {
  ALLEGRO_BITMAP* target = nullptr;
  BitmapPtr picture;
};

Scene& setUp() {
  static Scene s;
  if (s.target) return s;
  al_init();
  al_init_primitives_addon();
  al_init_image_addon();
  al_init_font_addon();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  s.target = al_create_bitmap(1024, 768);
  s.picture = makePlaceholder("bench", 48, 48);
  return s;
}

enum class Kind { Plain, TintedFlipped, Tiled, Offscreen };

void build(Kind kind, int count) {
  Scene& s = setUp();
  director().reset();
  auto scene = Node::create("bench");
  rng().seed(7);
  for (int i = 0; i < count; ++i) {
    Node* n = scene->addChild(Node::create());
    double x = rng().uniform(0, 1024), y = rng().uniform(0, 768);
    if (kind == Kind::Offscreen && i % 10) x += 3000;  // nine in ten outside the view
    n->setPosition({x, y});
    n->setZOrder(static_cast<int>(rng().range(0, 5)));
    auto* sp = n->gameObject()->add<Sprite>();
    sp->setRegion(BitmapRegion::whole(s.picture), "bench");
    if (kind == Kind::TintedFlipped) {
      sp->setColor({1, 0.5f, 0.5f, 0.7f});
      sp->setFlipHorizontal(i % 2 == 0);
    }
    if (kind == Kind::Tiled) {
      sp->setTiling(true);
      sp->setDrawSize({120, 48});
    }
  }
  director().replaceScene(std::move(scene));
  director().applySceneChanges();
}

void drawFrames(benchmark::State& state, Kind kind) {
  build(kind, static_cast<int>(state.range(0)));
  RenderContext ctx(setUp().target);
  for (auto _ : state) director().render(ctx);
  state.counters["draw_calls_per_frame"] = benchmark::Counter(
      static_cast<double>(ctx.drawCalls()) / static_cast<double>(state.iterations()));
  director().reset();
}

void BM_Plain(benchmark::State& s) { drawFrames(s, Kind::Plain); }
void BM_TintedFlipped(benchmark::State& s) { drawFrames(s, Kind::TintedFlipped); }
void BM_Tiled(benchmark::State& s) { drawFrames(s, Kind::Tiled); }
void BM_MostlyCulled(benchmark::State& s) { drawFrames(s, Kind::Offscreen); }

BENCHMARK(BM_Plain)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintedFlipped)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tiled)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MostlyCulled)->Arg(500)->Unit(benchmark::kMillisecond);

// Prints each case's time per frame as a ratio to the plain scene measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      double t = r.GetAdjustedRealTime();
      if (r.benchmark_name().rfind("BM_Plain", 0) == 0) baseline_ = t;
      if (baseline_ > 0)
        GetOutputStream() << "  ratio to BM_Plain: " << r.benchmark_name() << " = " << t / baseline_
                          << "\n";
    }
  }

 private:
  double baseline_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
