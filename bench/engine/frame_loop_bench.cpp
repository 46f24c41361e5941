// Headless frame loop: an empty loop, and 10,000 objects with an Update each. Reports frames per second.

#include <benchmark/benchmark.h>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

class Spinner : public Component {
 protected:
  void Update() override { angle += 1.0f; }

 public:
  float angle = 0.0f;
};

void BM_EmptyFrame(benchmark::State& state) {
  Runtime runtime;
  for (auto _ : state) runtime.Frame(1.0f / 60.0f);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame);

void BM_ObjectsWithUpdate(benchmark::State& state) {
  Runtime runtime;
  for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("Spinner").AddComponent<Spinner>();
  runtime.Frame(1.0f / 60.0f);  // Start runs once, outside the measurement
  for (auto _ : state) runtime.Frame(1.0f / 60.0f);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ObjectsWithUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk::engine

BENCHMARK_MAIN();
