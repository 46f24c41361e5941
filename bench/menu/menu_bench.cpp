// What the player waits for in the menus, on the real game headless with a fresh in-memory profile:
//   FirstFrame          from starting the game to the main menu's first frame (goal: at most 1 s)
//   RaceQuitToMapList   from leaving a race for the main menu to the map list and the sections of that
//                       road being on screen and taking keys (goal: at most 300 ms)
// Times are wall-clock milliseconds per run (the Time column); `scripts/bench.sh menu` prints them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/platform/clock.h"
#include "engine/platform/memory_preference_store.h"
#include "engine/scene/runtime.h"
#include "game/config/app_wiring.h"
#include "game/config/game_app.h"
#include "game/config/scene.h"
#include "game/menu/main_menu.h"
#include "game/menu/map_selection.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/race/controller.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/event_controller.h"

namespace vk::game {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Wiring {
  Wiring() {
    folder = std::filesystem::temp_directory_path() / "vk-menu-bench";
    std::filesystem::create_directories(folder);
    AppWiring::Options options;
    options.userData = folder;
    options.store = std::make_unique<engine::MemoryPreferenceStore>();
    options.clock = &clock;
    options.online = false;
    wiring = std::make_unique<AppWiring>(std::move(options));
    wiring->Services().CreateProfile();
    Storage::Set(IntCell::RunId, 5);  // a returning player: no first-run questions
  }
  ~Wiring() {
    wiring.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::filesystem::path folder;
  engine::SetClock clock{engine::SetClock::Local(2024, 3, 1, 12, 0)};
  std::unique_ptr<AppWiring> wiring;
};

void FirstFrame(benchmark::State& state) {
  Wiring wiring;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    auto app = std::make_unique<GameApp>(&wiring.wiring->Services());
    app->UseMainMenu();
    app->Boot();                            // frame 1: the menu scene is built
    app->Runtime().Frame(1.0f / 60.0f);     // frame 2: its windows open
    benchmark::DoNotOptimize(MainMenu::Instance());
    double ms = Ms(Clock::now() - start);
    state.SetIterationTime(ms / 1000.0);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void RaceQuitToMapList(benchmark::State& state) {
  Wiring wiring;
  auto app = std::make_unique<GameApp>(&wiring.wiring->Services());
  app->UseMainMenu();
  app->Boot();
  auto frame = [&] { app->Runtime().Frame(1.0f / 60.0f); };
  frame();
  for (auto _ : state) {
    state.PauseTiming();
    // Into a race of the first road through the map selection, until its countdown runs.
    MainMenu* menu = MainMenu::Instance();
    menu->ShowCampaignMaps();
    menu->ShowMapSections(0);
    Storage::Set(BoolCell::VideoTutorialShown, true);
    Preference::carGhost = Preference::CarGhost::Disabled;
    for (const CarInfo& car : Library::stock->cars) {
      if (car.id == "Toreno") Info::carInfo = car;
    }
    menu->TryLoadMap();
    for (int i = 0; i < 600 && (Library::controller == nullptr || Scene::IsLoading); ++i) frame();
    frame();
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    Scene::Load(SceneName::Menu);
    int frames = 0;
    for (; frames < 100; ++frames) {
      frame();
      MainMenu* back = MainMenu::Instance();
      if (back != nullptr && dynamic_cast<MainMenu::Section*>(back->Windows().LastWindow()) != nullptr &&
          EventController::Active() && EventController::CurrentPage() == &back->Windows().LastWindow()->gameObject()) {
        break;
      }
    }
    // One more frame: the navigation's scan of the page ends with it.
    frame();
    double ms = Ms(Clock::now() - start);
    state.SetIterationTime(ms / 1000.0);
    state.counters["frames"] = frames + 2;
  }
  app.reset();
}
BENCHMARK(RaceQuitToMapList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vk::game

BENCHMARK_MAIN();
