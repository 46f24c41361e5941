// `bench_world [--quick]`: the generated maps on a private X server with Mesa's software renderer at
// 1280 x 720, eight renderer threads (LP_NUM_THREADS) unless told otherwise. Prints three figures:
//   load:   building each map scene and placing its start and finish, up to and including the first drawn
//           frame (which uploads its meshes): every section of every map, full routes included; the
//           slowest and the median.
//   drive:  the race camera moving along the whole full route of the first map of every land, 2 m per
//           frame, each frame waited out on the renderer; the median and the 5th percentile of the frames
//           per second.
//   memory: the peak resident memory of the game itself (`vellimorsk race`, full route, the autopilot
//           driving) after 25 s of the race, and its mean frames per second over them.
// --quick (the ctest smoke run) loads one section of each land, drives 60 frames and skips the game run.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics_world.h"
#include "engine/platform/folders.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/config/scene.h"
#include "game/race/info.h"
#include "game/race/land_look.h"
#include "game/race/library.h"
#include "game/race/map_scene.h"
#include "game/race/map_view.h"
#include "game/race/stock.h"
#include "tests/engine/render/virtual_display.h"

namespace vk::game {
namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size() - 1) + 0.5))];
}

class Bench {
 public:
  Bench() {
    engine::Window::Settings s;
    s.title = "world benchmark";
    s.width = 1280;
    s.height = 720;
    s.vsync = false;
    s.resizable = false;
    window_ = std::make_unique<engine::Window>(s);
    window_->Pipeline().SetWaitForGpu(true);
    runtime_.AddSystem(physics_);
    runtime_.AddSystem(*window_);
    stock_.maps = Stock::LoadMaps(engine::Folders::PackedFolder());
    Library::stock = &stock_;
  }
  ~Bench() {
    Clear();
    runtime_.RemoveSystem(*window_);
    runtime_.RemoveSystem(physics_);
    Library::stock = nullptr;
  }

  const std::vector<MapInfo>& Maps() const { return stock_.maps; }

  // Milliseconds from nothing to the first frame of the scene drawn with its start and finish placed.
  double Load(int map, int section) {
    Select(map, section);
    Clock::time_point t0 = Clock::now();
    MapScene::Built built = MapScene::Build(engine::Folders::PackedFolder(), stock_.maps[static_cast<size_t>(map)].assetName, section);
    MapView view(stock_.maps[static_cast<size_t>(map)].landInfo);
    view.MoveTo(built.downhill, 0.0f);
    runtime_.Frame(1.0f / 60.0f);
    Clock::time_point t1 = Clock::now();
    if (Scene::IsLoading) std::fprintf(stderr, "warning: map %d section %d did not place its start\n", map, section);
    Clear();
    return Millis(t0, t1);
  }

  // Frame times in milliseconds along the full route, `step` metres apart.
  std::vector<double> Drive(int map, float step, int limit) {
    Select(map, 3);
    MapScene::Built built = MapScene::Build(engine::Folders::PackedFolder(), stock_.maps[static_cast<size_t>(map)].assetName, 3);
    MapView view(stock_.maps[static_cast<size_t>(map)].landInfo);
    view.MoveTo(built.downhill, 0.0f);
    runtime_.Frame(1.0f / 60.0f);
    std::vector<double> frames;
    for (float d = 0; d <= built.downhill.Length() && static_cast<int>(frames.size()) < limit; d += step) {
      view.MoveTo(built.downhill, d);
      Clock::time_point t0 = Clock::now();
      runtime_.Frame(1.0f / 60.0f);
      frames.push_back(Millis(t0, Clock::now()));
    }
    triangles_ = static_cast<double>(window_->Pipeline().LastFrame().triangles);
    draws_ = window_->Pipeline().LastFrame().drawCalls;
    Clear();
    return frames;
  }
  double LastTriangles() const { return triangles_; }
  int LastDraws() const { return draws_; }

 private:
  void Select(int map, int section) {
    Info::map = map;
    Info::mapType = MapType::Downhill;
    Info::mapSection = section;
    Scene::IsLoading = true;
    LandLook::Apply(stock_.maps[static_cast<size_t>(map)].landInfo);
  }
  void Clear() {
    for (const auto& scene : runtime_.Scenes().LoadedScenes()) {
      for (const auto& root : scene->RootObjects()) engine::Destroy(*root);
    }
    runtime_.Frame(0.0f);
  }

  engine::Runtime runtime_;
  engine::PhysicsWorld physics_;
  std::unique_ptr<engine::Window> window_;
  Stock stock_;
  double triangles_ = 0;
  int draws_ = 0;
};

struct GameRun {
  bool ok = false;
  double peakMb = 0;
  double fps = 0;
};

// The whole game on the full route of `map` for `seconds`, then interrupted: its peak memory from the
// kernel's account of the child, its frames from its trace.
GameRun RunGame(int map, int seconds) {
  GameRun out;
  const std::string trace = (std::filesystem::temp_directory_path() / ("vk_world_bench_" + std::to_string(::getpid()) + ".jsonl")).string();
  const std::string mapArg = std::to_string(map);
  pid_t pid = ::fork();
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    ::execl(VK_GAME_BINARY, VK_GAME_BINARY, "race", "--map", mapArg.c_str(), "--direction", "downhill", "--section", "F",
            "--driver", "autopilot", "--free-ride", "--trace", trace.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return out;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  ::kill(pid, SIGINT);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return out;
  out.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // Frames from the first to the last step of the race, over the seconds the race clock ran.
  std::ifstream in(trace);
  std::string line;
  long firstFrame = -1, lastFrame = -1;
  double firstTime = 0, lastTime = 0;
  while (std::getline(in, line)) {
    if (line.find("\"event\":\"step\"") == std::string::npos) continue;
    long frame = std::strtol(line.c_str() + line.find("\"frame\":") + 8, nullptr, 10);
    size_t t = line.find("\"time\":");
    double time = t == std::string::npos ? 0 : std::strtod(line.c_str() + t + 7, nullptr);
    if (firstFrame < 0) {
      firstFrame = frame;
      firstTime = time;
    }
    lastFrame = frame;
    lastTime = time;
  }
  std::filesystem::remove(trace);
  // The race clock runs in real time here (the game keeps up with the physics rate), so frames over
  // race seconds are frames per second.
  if (lastTime > firstTime) out.fps = static_cast<double>(lastFrame - firstFrame) / (lastTime - firstTime);
  out.ok = out.peakMb > 0;
  return out;
}

int Run(bool quick) {
  setenv("LP_NUM_THREADS", "8", 0);
  engine::testing::VirtualDisplay display(1280, 720);
  if (!display.Ok()) {
    std::fprintf(stderr, "error: %s\n", display.Error().c_str());
    return 1;
  }
  Bench bench;
  const int mapCount = static_cast<int>(bench.Maps().size());
  if (mapCount == 0) {
    std::fprintf(stderr, "error: no maps in the packed folder\n");
    return 1;
  }

  std::vector<double> loads;
  double slowest = 0;
  std::string slowestName;
  for (int m = 0; m < mapCount; m += quick ? 3 : 1) {
    for (int s = 0; s < 4; ++s) {
      if (quick && s != (m / 3) % 4) continue;
      double ms = bench.Load(m, s);
      loads.push_back(ms);
      if (ms > slowest) {
        slowest = ms;
        slowestName = bench.Maps()[static_cast<size_t>(m)].assetName + MapInfo::SectionLetter(s);
      }
    }
  }
  std::printf("load: %zu scenes, slowest %.0f ms (%s), median %.0f ms  (goal: at most 300 ms)\n", loads.size(), slowest,
              slowestName.c_str(), Percentile(loads, 0.5));

  std::vector<double> all;
  for (int m = 0; m < mapCount; m += 3) {
    std::vector<double> frames = bench.Drive(m, 2.0f, quick ? 60 : 1 << 30);
    std::vector<double> fps;
    for (double ms : frames) fps.push_back(1000.0 / std::max(ms, 1e-3));
    std::printf("drive: %-6s %-16s %5zu frames, median %5.1f fps, 5th percentile %5.1f fps, %7.0f triangles and %4d draws in the last\n",
                bench.Maps()[static_cast<size_t>(m)].assetName.c_str(), bench.Maps()[static_cast<size_t>(m)].landInfo.name.c_str(),
                frames.size(), Percentile(fps, 0.5), Percentile(fps, 0.05), bench.LastTriangles(), bench.LastDraws());
    all.insert(all.end(), fps.begin(), fps.end());
    if (quick) break;
  }
  std::printf("drive: all lands, median %.1f fps, 5th percentile %.1f fps  (goal: median at least 30)\n", Percentile(all, 0.5),
              Percentile(all, 0.05));

  if (!quick) {
    // The longest map: the most to hold at once.
    int longest = 0;
    double longestMetres = 0;
    for (int m = 0; m < mapCount; ++m) {
      std::ifstream in(engine::Folders::PackedFolder() / "maps" / bench.Maps()[static_cast<size_t>(m)].assetName / "map.json");
      double metres = nlohmann::json::parse(in).at("lengthMeters").get<double>();
      if (metres > longestMetres) {
        longestMetres = metres;
        longest = m;
      }
    }
    GameRun game = RunGame(longest, 25);
    if (game.ok) {
      std::printf("memory: the game on %s's full route (%.0f m), peak %.0f MB, %.0f fps over the race  (goal: at most 400 MB)\n",
                  bench.Maps()[static_cast<size_t>(longest)].assetName.c_str(), longestMetres, game.peakMb, game.fps);
    } else {
      std::printf("memory: the game did not run\n");
    }
  }
  return 0;
}

}  // namespace
}  // namespace vk::game

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      std::fprintf(stderr, "usage: bench_world [--quick]\n");
      return 2;
    }
  }
  try {
    return vk::game::Run(quick);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
