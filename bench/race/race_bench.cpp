// Race figures on the generated maps, headless (no window, no trace, no rendering), one thread:
//   full route   the autopilot drives map 0's full route downhill through the real race scene; the race's
//                game seconds over the wall seconds from "Go" to the finish, best of three (the goal: at
//                least 500)
//   scene load   wall milliseconds from asking for the race scene to the frame that shows the first
//                countdown step, for the full route of every map in both directions: the race scene, the
//                map scene, the car's assembly (the goal: 300 for the worst). The map scene's own build is
//                timed apart; the rest is the race's part. The first load also reads the car model and
//                fonts from disk (shown apart), so every route is loaded twice and the second load counts.
// --quick (the ctest smoke run) drives section A once instead and loads map 0's section A once.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/folders.h"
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
    TimeMapScenes();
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
  // The map scenes again, each build timed into mapMilliseconds.
  void TimeMapScenes() {
    std::filesystem::path packed = engine::Folders::PackedFolder();
    std::ifstream in(packed / "maps" / "index.json");
    nlohmann::json index = nlohmann::json::parse(in);
    int m = 0;
    for (const auto& e : index.at("order")) {
      std::string asset = e.get<std::string>();
      for (int s = 0; s < 4; ++s) {
        runtime->Scenes().Register(Info::GetMapSceneId(m, s), asset + "#timed", [this, packed, asset, s](engine::Scene&) {
          Clock::time_point start = Clock::now();
          MapScene::Build(packed, asset, s);
          mapMilliseconds = Since(start) * 1000.0;
        });
      }
      ++m;
    }
    mapCount = m;
  }
  double mapMilliseconds = 0.0;
  int mapCount = 0;
  std::unique_ptr<AppWiring> wiring;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::filesystem::path folder;
};

void Select(int section, int map = 0, MapType direction = MapType::Downhill) {
  Info::map = map;
  Info::mapType = direction;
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
  double loadMilliseconds = -1.0;  // to the first countdown frame
};

Drive DriveToTheFinish(World& world) {
  Drive d;
  Clock::time_point load = Clock::now();
  Scene::Load(SceneName::Game);
  Clock::time_point go;
  bool started = false;
  for (int frame = 0; frame < 50 * 60 * 30; ++frame) {
    world.runtime->Frame(0.02f);
    if (d.loadMilliseconds < 0.0 && Library::ui != nullptr && dynamic_cast<Countdown*>(Library::ui->Top()) != nullptr) {
      d.loadMilliseconds = Since(load) * 1000.0;
    }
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
  // The best of a few drives: the machine is shared, and the slowest runs say more about it than about us.
  Drive d, best;
  for (int run = 0; run < (quick ? 1 : 3); ++run) {
    Select(quick ? 0 : 3);
    Drive r = DriveToTheFinish(world);
    if (!r.finished) {
      std::fprintf(stderr, "error: the autopilot did not finish\n");
      return 1;
    }
    if (run == 0) d = r;
    if (run == 0 || r.wallSeconds < best.wallSeconds) best = r;
  }
  std::printf("autopilot %s: %.2f s of race in %.3f s of wall time (best of %d), %lld steps: %.0f times real time "
              "(goal: at least 500)\n",
              quick ? "section A" : "full route", best.gameSeconds, best.wallSeconds, quick ? 1 : 3,
              static_cast<long long>(best.steps), best.gameSeconds / best.wallSeconds);
  struct Load {
    int map;
    MapType direction;
    double total = 0.0, mapScene = 0.0;
  };
  std::vector<Load> loads;
  if (quick) {
    loads.push_back({0, MapType::Downhill});
  } else {
    for (int m = 0; m < world.mapCount; ++m) {
      for (MapType d : {MapType::Downhill, MapType::Hillclimb}) loads.push_back({m, d});
    }
  }
  double sum = 0.0, mapSum = 0.0;
  Load worst{-1, MapType::Downhill};
  for (Load& load : loads) {
    for (int pass = 0; pass < (quick ? 1 : 2); ++pass) {
      Select(quick ? 0 : 3, load.map, load.direction);
      double ms = LoadToCountdown(world);
      if (ms < 0) {
        std::fprintf(stderr, "error: the countdown never began on map %d\n", load.map);
        return 1;
      }
      load.total = ms;
      load.mapScene = world.mapMilliseconds;
    }
    sum += load.total;
    mapSum += load.mapScene;
    if (load.total > worst.total) worst = load;
  }
  const char* dir = worst.direction == MapType::Downhill ? "downhill" : "hillclimb";
  std::printf("scene load to first countdown frame, %s: worst %.1f ms (map %d %s: map scene %.1f ms, the race's part "
              "%.1f ms), mean %.1f ms (map scene %.1f ms) over %zu routes; the process's first load (car model and fonts read from disk) %.1f ms (goal: at most 300)\n",
              quick ? "section A" : "full routes", worst.total, worst.map, dir, worst.mapScene,
              worst.total - worst.mapScene, sum / static_cast<double>(loads.size()),
              mapSum / static_cast<double>(loads.size()), loads.size(), d.loadMilliseconds);
  return 0;
}

}  // namespace
}  // namespace vk::game

int main(int argc, char** argv) { return vk::game::Main(argc, argv); }
