// The ghost's cost per physics step: a race-long replay of a built-in ghost with its model shown, on
// a runtime that holds nothing else, against the same runtime with the same model standing still (the
// runtime's own cost of a scene with a car model in it). The replay's cost is the difference.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/file_system.h"
#include "engine/platform/memory_preference_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car_data_folder.h"
#include "game/config/app_wiring.h"
#include "game/garage/skin_library.h"
#include "game/ghost/ghost.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"

namespace vk::game {
namespace {

// A long run along a winding line, sampled every 10 steps.
GhostFile LongRun(int samples = 72000) {
  GhostFile file;
  file.car.id = "Toreno";
  for (int i = 0; i < samples; ++i) {
    float t = static_cast<float>(i) * 0.05f;
    file.route.push_back(GhostData({40.0f * std::sin(t), 0.1f * i, 4.0f * i},
                                   engine::Quaternion::Euler(0.0f, 30.0f * std::cos(t), 0.0f), 10.0f * std::sin(3 * t)));
  }
  return file;
}

class World {
 public:
  explicit World(bool withGhost) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-ghost-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    AppWiring::Options options;
    options.userData = root / "user";
    options.packed = root / "packed";
    options.store = std::make_unique<engine::MemoryPreferenceStore>();
    options.online = false;
    wiring = std::make_unique<AppWiring>(std::move(options));
    std::filesystem::path file = root / "packed" / (GhostFile::GetFileName(true, "BenchDA") + ".bin");
    engine::FileSystem::CreateFolders(file.parent_path());
    engine::FileSystem::WriteBytesAtomically(file, LongRun().ToBytes());
    if (const char* bin = std::getenv("VK_BINARY_DIR")) SkinLibrary::SetFolder(std::filesystem::path(bin) / "share/vellimorsk/car_models");
    cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
    runtime = std::make_unique<engine::Runtime>();
    engine::Time::SetFixedDeltaTime(0.02f);
    if (!withGhost) return;
    Preference::carGhost = Preference::CarGhost::Silver;  // a step table of two entries
    ghost = &engine::GameObject::Create("Race").AddComponent<Ghost>();
    ghost->selection = {"BenchDA", MapType::Downhill, false};
    ghost->cars = &cars;
  }
  ~World() {
    runtime->Scenes().DestroyAll();
    runtime.reset();
    wiring.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  void Restart(bool replay) {
    if (ghost == nullptr) return;
    ghost->Play();
    ghost->CreateModel();
    if (!replay) ghost->Stop();
  }
  std::filesystem::path root;
  std::unique_ptr<AppWiring> wiring;
  std::vector<CarInfo> cars;
  std::unique_ptr<engine::Runtime> runtime;
  Ghost* ghost = nullptr;
};

// One frame of one physics step. The run is long enough (about 4.6 hours of replay, more than the 400000 steps measured) for the replay to last.
void Steps(benchmark::State& state, bool withGhost, bool replay) {
  World world(withGhost);
  world.Restart(replay);
  for (auto _ : state) world.runtime->Frame(0.02f);
  if (replay && !world.ghost->IsPlaying()) state.SkipWithError("the replay ended before the benchmark");
  state.SetItemsProcessed(state.iterations());
}

void BM_StepWithoutGhost(benchmark::State& state) { Steps(state, false, false); }
void BM_StepWithStandingGhost(benchmark::State& state) { Steps(state, true, false); }
void BM_StepWithGhostReplay(benchmark::State& state) { Steps(state, true, true); }
BENCHMARK(BM_StepWithoutGhost)->Iterations(400000);
BENCHMARK(BM_StepWithStandingGhost)->Iterations(400000);
BENCHMARK(BM_StepWithGhostReplay)->Iterations(400000);

// The replay's own arithmetic per step: the window's position, rotation and wheel angle, and an
// advance every tenth step.
void BM_ReplayWindow(benchmark::State& state) {
  GhostFile file = LongRun(600);
  GhostPart part;
  part.Begin(file.route);
  int counter = 1;
  for (auto _ : state) {
    float p = static_cast<float>(counter) / 10.0f;
    benchmark::DoNotOptimize(part.PositionAt(p));
    benchmark::DoNotOptimize(part.RotationAt(p));
    benchmark::DoNotOptimize(part.WheelYAt(p));
    if (counter >= 10) {
      counter = 1;
      if (!part.Advance()) part.Begin(file.route);
    } else {
      ++counter;
    }
  }
}
BENCHMARK(BM_ReplayWindow);

}  // namespace
}  // namespace vk::game

BENCHMARK_MAIN();
