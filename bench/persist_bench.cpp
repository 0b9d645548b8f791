// Loading a level file of a few hundred nodes through the persistence facade, against
// reading the same file's bytes alone as the baseline of this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/best_times.h"
#include "core/user_component_types.h"
#include "core/user_data_desc.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "persist/pluto_persist.h"

namespace {

using namespace quop;

constexpr int kObjects = 300;

// Objects shaped like a level's: placed, drawn, a record of designer fields, every third
// with a body and a fixture, every fifth referring to the one before it.
std::unique_ptr<Node> makeLevel() {
  auto level = Node::create("level");
  UserComponent* previous = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    Node* n = level->addChild(Node::create());
    n->setPosition({i * 40.0, (i % 17) * 30.0});
    n->transform()->setRotation((i % 8) * 0.1);
    auto* s = n->gameObject()->add<Sprite>();
    s->setDrawSize({64, 32});
    UserComponent* c = addUserComponent(*n->gameObject(), GAMEPLAY_COIN_TYPE + i % 4);
    TablePtr extra = c->extraData();
    extra->set("speed", i * 0.5);
    extra->set("label", "object " + std::to_string(i));
    extra->set("enabled", i % 2 == 0);
    extra->set("path", Table::list({1, 2, 3, i}));
    if (i % 3 == 0) {
      auto* body = n->gameObject()->add<Body>();
      n->gameObject()->add<Fixture>(body)->setBox(60, 20);
    }
    if (previous && i % 5 == 0)
      extra->set("responder", UserDataDesc::create(previous, WILDCARD_TYPE));
    previous = c;
  }
  return level;
}

const std::string& levelFile() {
  static const std::string file = [] {
    setupPersist();
    auto path = std::filesystem::temp_directory_path() / "quop-persist-bench.dat";
    auto level = makeLevel();
    if (!PlutoPersist::save({}, level.get(), path.string())) std::abort();
    return path.string();
  }();
  return file;
}

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(levelFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string s = std::move(bytes).str();
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_LoadLevel(benchmark::State& state) {
  for (auto _ : state) {
    LoadedImage loaded = PlutoPersist::load({}, levelFile());
    if (!loaded) state.SkipWithError("the level did not load");
    benchmark::DoNotOptimize(loaded.node.get());
    state.PauseTiming();  // freeing the tree is the game's work, not the load's
    loaded.node.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string& file = levelFile();
  BestTimes collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  double read = collector.seconds("BM_ReadBytes"), load = collector.seconds("BM_LoadLevel");
  std::printf("\nlevel of %d objects (%d nodes), %.1f KB, best of the repetitions\n", kObjects,
              kObjects + 1, std::filesystem::file_size(file) / 1e3);
  if (load > 0) std::printf("load: %.3f ms\n", load * 1e3);
  if (read > 0 && load > 0) std::printf("load / reading the bytes alone: %.1f\n", load / read);
  std::filesystem::remove(file);
  return 0;
}
