// Encoding and decoding a record graph of about 1 MB (level-like records with shared
// references), against a deep copy of the same graph as the baseline of this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "bench/best_times.h"
#include "engine/image/image.h"

namespace {

using namespace quop;

const char* const kKinds[] = {"platform", "switch", "door", "coin",
                              "star",     "hammer", "goal", "rope"};

// Records shaped like a level's designer fields: numbers, texts, small lists and nested
// records, each object linked to an earlier one.
Value makeGraph(int objects) {
  auto root = Table::make();
  auto list = Table::make();
  TablePtr previous;
  for (int i = 0; i < objects; ++i) {
    auto o = Table::make();
    o->set("name", "object_" + std::to_string(i));
    o->set("kind", kKinds[i % 8]);
    o->set("x", i * 12.5);
    o->set("y", -i * 0.25 + 0.1);
    o->set("rotation", (i % 360) * 0.0174533);
    auto scale = Table::make();
    scale->set("x", 1.0 + (i % 3));
    scale->set("y", 1.0);
    o->set("scale", scale);
    o->set("enabled", i % 5 != 0);
    o->set("tags", Table::list({i, i + 1, i * 2, 7}));
    auto params = Table::make();
    params->set("speed", i * 0.5);
    params->set("label", "label " + std::to_string(i % 100));
    params->set("delay", 3);
    o->set("params", params);
    // The link holds the same table that is already in the list, so every object but the last is
    // reached both from the list and from its successor. A walk that did not remember tables would
    // go down the whole chain of earlier objects again from each list entry.
    if (previous) o->set("link", previous);
    list->push(o);
    previous = o;
  }
  root->set("objects", list);
  root->set("version", 120425);
  return root;
}

// done maps each source table to its copy, so a table reached twice is copied once and the copy
// shares where the source shares. Tables are followed both as keys and as values.
TablePtr deepCopy(const TablePtr& t, std::unordered_map<const Table*, TablePtr>& done) {
  if (auto it = done.find(t.get()); it != done.end()) return it->second;
  auto copy = Table::make();
  // Entered before the loop fills it, so that a table met again while its own entries are being
  // copied finds this copy; otherwise a cycle would recurse without end.
  done.emplace(t.get(), copy);
  for (const auto& [k, v] : t->entries())
    copy->set(k.isTable() ? Value(deepCopy(k.asTable(), done)) : k,
              v.isTable() ? Value(deepCopy(v.asTable(), done)) : v);
  return copy;
}

const Value& graph() {
  static const Value g = makeGraph(9000);
  return g;
}
const ImageBytes& image() {
  static const ImageBytes bytes = encodeImage(graph(), EncodeOptions{}).value();
  return bytes;
}

void BM_CopyGraph(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh map each time: a kept one would answer the first lookup with the earlier copy, and
    // nothing would be copied.
    std::unordered_map<const Table*, TablePtr> done;
    TablePtr copy = deepCopy(graph().asTable(), done);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();  // freeing the graph is the same work for every way of making it
    // The map holds a reference to each copied table too, so both it and copy must let go before
    // the clock restarts.
    done.clear();
    copy.reset();
    state.ResumeTiming();
  }
  // Counted in bytes of the encoded image, though none are made here, so that the three rates
  // compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image().size()));
}
BENCHMARK(BM_CopyGraph)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Encode(benchmark::State& state) {
  for (auto _ : state) {
    auto r = encodeImage(graph(), EncodeOptions{});
    benchmark::DoNotOptimize(r.value().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image().size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Decode(benchmark::State& state) {
  for (auto _ : state) {
    auto r = decodeImage(image(), DecodeOptions{});
    benchmark::DoNotOptimize(r.value().root);
    state.PauseTiming();
    // Drops the decoded graph while the clock is stopped; left to r's destructor, the freeing
    // would be timed.
    r.value().root = Value();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image().size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  image();  // built before any timing
  BestTimes collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  const double mb = image().size() / 1e6;
  double copy = collector.seconds("BM_CopyGraph"), enc = collector.seconds("BM_Encode"),
         dec = collector.seconds("BM_Decode");
  std::printf("\nimage of %.2f MB, best of the repetitions\n", mb);
  // Each line needs its times above zero, which also keeps the divisions defined. An image of 1.2
  // MB encoded in 0.01 s prints 120 MB/s.
  if (enc > 0) std::printf("encode: %.0f MB/s\n", mb / enc);
  if (dec > 0) std::printf("decode: %.0f MB/s (goal: at least 60)\n", mb / dec);
  if (copy > 0 && enc > 0) std::printf("encode / deep copy of the graph: %.2f\n", enc / copy);
  if (copy > 0 && dec > 0) std::printf("decode / deep copy of the graph: %.2f\n", dec / copy);
  return 0;
}
