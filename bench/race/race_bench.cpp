// Race figures on the generated maps, headless (no window, no trace, no rendering), one thread:
//   full route   the autopilot drives map 0's full route downhill through the real race scene; the race's
//                game seconds over the wall seconds from "Go" to the finish (the goal: at least 500)
//   scene load   wall milliseconds from asking for the race scene to the frame that shows the first
//                countdown step: the race scene, the map scene, the car's assembly (the goal: 300); the
//                first load also reads the car model and fonts from disk
// --quick (the ctest smoke run) drives section A once instead and loads once.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/memory_preference_store.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/config/app_wiring.h"
#include "game/config/scene.h"
#include "game/menu/account.h"
#include "game/persistence/storage.h"
#include "game/progression/award.h"
#include "game/progression/progress.h"
#include "game/race/autopilot.h"
#include "game/race/controller.h"
#include "game/race/countdown.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/map_scene.h"
#include "game/race/menu.h"
#include "game/race/race_scene.h"
#include "game/race/road_line.h"
#include "game/race/stock.h"
#include "game/race/summary.h"
#include "game/race/timer.h"
#include "game/race/ui.h"

namespace vk::game {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct World {
  World() {
    engine::Screen::SetSize(1280, 720);
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("vk-race-bench-" + std::to_string(::getpid()));
    folder = root;
    AppWiring::Options options;
    options.userData = root / "user";
    options.packed = root / "packed";
    options.store = std::make_unique<engine::MemoryPreferenceStore>();
    options.online = false;
    wiring = std::make_unique<AppWiring>(std::move(options));
    runtime = std::make_unique<engine::Runtime>();
    engine::Time::SetFixedDeltaTime(0.02f);
    physics = std::make_unique<engine::PhysicsWorld>();
    runtime->AddSystem(*physics);
    RaceScene::Register(runtime->Scenes());
    RegisterMapScenes(runtime->Scenes());
    RaceScene::driver = [](Car& car) -> std::unique_ptr<IControl> {
      RoadLine line = RoadLine::Load(Stock::DataFolder(), Library::stock->SelectedMap().assetName, Info::mapSection,
                                     Info::mapType);
      Autopilot::Path path;
      for (const RoadLine::Point& p : line.Points()) {
        path.points.push_back(p.position);
        path.widths.push_back(p.width);
      }
      return std::make_unique<Autopilot>(car, std::move(path));
    };
  }
  ~World() {
    runtime->Scenes().DestroyAll();
    physics.reset();
    runtime.reset();
    RaceScene::driver = nullptr;
    wiring.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::unique_ptr<AppWiring> wiring;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::filesystem::path folder;
};

void Select(int section) {
  Info::map = 0;
  Info::mapType = MapType::Downhill;
  Info::mapSection = section;
  Info::freeRide = false;
  Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
}

// Milliseconds from the load request to the frame that shows "Ready".
double LoadToCountdown(World& world) {
  Clock::time_point start = Clock::now();
  Scene::Load(SceneName::Game);
  for (int frame = 0; frame < 600; ++frame) {
    world.runtime->Frame(1.0f / 60.0f);
    if (Library::ui != nullptr && dynamic_cast<Countdown*>(Library::ui->Top()) != nullptr) return Since(start) * 1000.0;
  }
  return -1.0;
}

struct Drive {
  bool finished = false;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int64_t steps = 0;
};

Drive DriveToTheFinish(World& world) {
  Drive d;
  Scene::Load(SceneName::Game);
  Clock::time_point go;
  bool started = false;
  for (int frame = 0; frame < 50 * 60 * 30; ++frame) {
    world.runtime->Frame(0.02f);
    Controller* c = Library::controller;
    if (c == nullptr) continue;
    if (!started && c->racePhase == RacePhase::Started) {
      started = true;
      go = Clock::now();
    }
    if (c->racePhase == RacePhase::Finished) {
      d.wallSeconds = Since(go);
      d.finished = true;
      d.gameSeconds = c->timer->GetTimeInSeconds();
      d.steps = c->Steps();
      break;
    }
  }
  return d;
}

int Main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  if (std::getenv("VK_DATA_DIR") == nullptr) {
    if (const char* binary = std::getenv("VK_BINARY_DIR")) {
      setenv("VK_DATA_DIR", (std::string(binary) + "/share/vellimorsk").c_str(), 1);
    }
  }
  World world;
  int loads = quick ? 1 : 5;
  double best = 1e9, sum = 0.0, first = -1.0;
  for (int i = 0; i < loads; ++i) {
    Select(0);
    double ms = LoadToCountdown(world);
    if (ms < 0) {
      std::fprintf(stderr, "error: the countdown never began\n");
      return 1;
    }
    if (first < 0.0) first = ms;
    best = std::min(best, ms);
    sum += ms;
  }
  std::printf("scene load to first countdown frame: %.1f ms the first time, %.1f ms best, %.1f ms mean of %d "
              "(goal: at most 300)\n",
              first, best, sum / loads, loads);
  Select(quick ? 0 : 3);
  Drive d = DriveToTheFinish(world);
  if (!d.finished) {
    std::fprintf(stderr, "error: the autopilot did not finish\n");
    return 1;
  }
  std::printf("autopilot %s: %.2f s of race in %.3f s of wall time, %lld steps: %.0f times real time (goal: at least 500)\n",
              quick ? "section A" : "full route", d.gameSeconds, d.wallSeconds, static_cast<long long>(d.steps),
              d.gameSeconds / d.wallSeconds);
  return 0;
}

}  // namespace
}  // namespace vk::game

int main(int argc, char** argv) { return vk::game::Main(argc, argv); }
