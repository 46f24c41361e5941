// Drawing cost at 1280 x 720 on a private X server with Mesa's software renderer (the same set-up as the
// picture tests; a GPU is far faster; the renderer runs eight threads unless LP_NUM_THREADS says otherwise).
//   BM_DemoFrame/<level>: the demo scene at each graphics quality level, with frame blending on as the
//     demo has it (and off for the default level). cpu_ms is the CPU time of the whole process per frame,
//     the renderer's threads included: the figure a frame costs a machine without a GPU.
//   BM_RouteDrive/<level>: the race camera's view along the first map's whole route, by day, 120 frames
//     (VK_ROUTE_FRAMES) spread evenly over it (the packed maps of the build tree; averages over the route).
//   BM_FoggedSceneWith50Texts: 200,000 fogged triangles with 50 UI texts.
// Counters: fps (frames per second over the whole frame, swap included), scene_ms and ui_ms (time per
// frame in the cameras and in the UI, each waited out on the GPU), layouts (text layouts built per frame
// once running; 0 shows the layout cache at work), draws and culled (draw calls, and draw items left out
// because they lay outside a camera's view), fogged (draw items wholly past the fog's end, drawn in its
// colour only).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/quality_settings.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "engine/platform/folders.h"
#include "game/demo/demo_scene.h"
#include "game/race/info.h"
#include "game/race/land_look.h"
#include "game/race/library.h"
#include "game/race/map_scene.h"
#include "game/race/stock.h"
#include "tests/engine/render/virtual_display.h"

namespace vk::engine {
namespace {

testing::VirtualDisplay& Display() {
  // Eight threads of the software renderer unless told otherwise, so figures compare across machines.
  setenv("LP_NUM_THREADS", "8", 0);
  static testing::VirtualDisplay display(1280, 720);
  return display;
}

// A rolling land of 316 x 316 cells (199,712 triangles) and 24 boxes (288): 200,000 triangles.
void BuildScene(bool shadows) {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color(0.7f, 0.75f, 0.8f));
  RenderSettings::SetFogStartDistance(40.0f);
  RenderSettings::SetFogEndDistance(160.0f);
  RenderSettings::SetSkybox(Material::CreateDaySky(Color(0.2f, 0.4f, 0.8f), Color(0.7f, 0.75f, 0.8f), Color::Gray()));

  const int cells = 316;
  const float size = 1.0f;
  std::vector<Vector3> vertices;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      float wx = (static_cast<float>(x) - cells * 0.5f) * size, wz = static_cast<float>(z) * size;
      vertices.emplace_back(wx, 2.0f * std::sin(wx * 0.1f) * std::cos(wz * 0.07f), wz);
    }
  }
  std::vector<uint32_t> triangles;
  const uint32_t row = cells + 1;
  for (uint32_t z = 0; z < cells; ++z) {
    for (uint32_t x = 0; x < cells; ++x) {
      uint32_t a = z * row + x, c = a + row;
      triangles.insert(triangles.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
  }
  auto land = std::make_shared<Mesh>("Land");
  land->SetVertices(std::move(vertices));
  land->SetTriangles(std::move(triangles));
  land->RecalculateNormals();
  auto green = std::make_shared<Material>("Grass");
  green->SetColor(Color(0.3f, 0.5f, 0.2f));
  GameObject::Create("Land").AddComponent<MeshRenderer>(land, green);
  auto box = Primitives::Box({2, 2, 2});
  auto red = std::make_shared<Material>("Boxes");
  red->SetColor(Color(0.7f, 0.2f, 0.2f));
  for (int i = 0; i < 24; ++i) {
    GameObject& o = GameObject::Create("Box");
    o.transform().SetPosition({static_cast<float>(i % 6) * 6.0f - 15.0f, 2.0f, 10.0f + static_cast<float>(i / 6) * 8.0f});
    o.AddComponent<MeshRenderer>(box, red);
  }
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<Light>().SetShadows(shadows ? Light::Shadows::Soft : Light::Shadows::None);
  GameObject& cam = GameObject::Create("Camera");
  cam.SetTag(Camera::kMainCameraTag);
  cam.transform().SetPosition({0, 12, -10});
  cam.transform().SetEulerAngles({20, 0, 0});
  cam.AddComponent<Camera>().SetFarClipPlane(400);
}

// The returned pointers own nothing: they are good only while the objects created here live. The
// callers create their Runtime before calling this.
std::vector<Text*> BuildTexts(int count) {
  GameObject& canvasObject = UiElement::Create("Canvas", nullptr);
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<CanvasScaler>();
  GameObject& grid = UiElement::Create("Grid", &canvasObject.transform());
  grid.GetComponent<RectTransform>()->Stretch();
  GridLayoutGroup& layout = grid.AddComponent<GridLayoutGroup>();
  layout.SetCellSize({370, 100});
  layout.SetPadding({20, 20, 20, 20});
  std::vector<Text*> texts;
  for (int i = 0; i < count; ++i) {
    GameObject& o = UiElement::Create("Text", &grid.transform());
    // The section number keeps every string distinct although the times repeat after ten: i = 12
    // gives "Section 13: 1:02.25".
    Text& t = o.AddComponent<Text>("Section " + std::to_string(i + 1) + ": 1:0" + std::to_string(i % 10) + ".25");
    t.SetFontSize(34);
    t.SetColor(Color::White());
    texts.push_back(&t);
  }
  return texts;
}

// Returns null once the state is marked as skipped, whether the display or the window failed. The
// caller must then return without entering its measuring loop.
std::unique_ptr<Window> OpenWindow(benchmark::State& state) {
  if (!Display().Ok()) {
    state.SkipWithError(Display().Error().c_str());
    return nullptr;
  }
  Window::Settings s;
  s.title = "render benchmark";
  s.width = 1280;
  s.height = 720;
  // With vsync on, the swap would wait for the display and cap the fps counter.
  s.vsync = false;
  s.resizable = false;
  try {
    auto window = std::make_unique<Window>(s);
    // Without the wait, the scene and UI times could end while the GPU still had their commands
    // queued.
    window->Pipeline().SetWaitForGpu(true);
    return window;
  } catch (const WindowError& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

void RunFrames(benchmark::State& state, Runtime& runtime, Window& window, const std::vector<Text*>& texts) {
  runtime.AddSystem(window);
  runtime.Frame(1.0f / 60.0f);  // first frame: uploads and glyphs
  int layoutsBefore = 0;
  for (Text* t : texts) layoutsBefore += t->LayoutCount();
  double scene = 0.0, ui = 0.0;
  int64_t triangles = 0;
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    scene += window.Pipeline().LastFrame().sceneSeconds;
    ui += window.Pipeline().LastFrame().overlaySeconds;
    triangles = static_cast<int64_t>(window.Pipeline().LastFrame().triangles);
  }
  state.counters["draws"] = window.Pipeline().LastFrame().drawCalls;
  state.counters["culled"] = window.Pipeline().LastFrame().culled;
  int layoutsAfter = 0;
  for (Text* t : texts) layoutsAfter += t->LayoutCount();
  double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["scene_ms"] = scene * 1000.0 / frames;
  state.counters["ui_ms"] = ui * 1000.0 / frames;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["layouts"] = static_cast<double>(layoutsAfter - layoutsBefore) / frames;
  runtime.RemoveSystem(window);
}

void BM_FoggedSceneWith50Texts(benchmark::State& state) {
  Font::Defaults fonts(Folders::PackedFolder());
  RenderSettings::Scope look;  // the fog below goes with the benchmark
  Runtime runtime;
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window) return;
  BuildScene(state.range(0) != 0);
  std::vector<Text*> texts = BuildTexts(50);
  RunFrames(state, runtime, *window, texts);
  state.SetLabel(state.range(0) != 0 ? "sun shadows on" : "sun shadows off");
}
BENCHMARK(BM_FoggedSceneWith50Texts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The demo as `vellimorsk demo` shows it, after its title has slid in and the car has begun to drift.
void BM_DemoFrame(benchmark::State& state) {
  Font::Defaults fonts(Folders::PackedFolder());
  Runtime runtime;
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window) return;
  window->Pipeline().SetWaitForGpu(false);
  int level = static_cast<int>(state.range(0));
  bool blur = state.range(1) != 0;
  QualitySettings::SetLevel(level);
  game::DemoScene::Objects scene = game::DemoScene::Build();
  scene.camera->gameObject().GetComponent<MotionBlur>()->SetEnabled(blur);
  runtime.AddSystem(*window);
  for (int i = 0; i < 60; ++i) runtime.Frame(1.0f / 60.0f);
  double cpu = ProcessCpuSeconds();
  int draws = 0, culled = 0, fogged = 0;
  size_t triangles = 0;
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    draws = window->Pipeline().LastFrame().drawCalls;
    culled = window->Pipeline().LastFrame().culled;
    triangles = window->Pipeline().LastFrame().triangles;
    fogged = window->Pipeline().LastFrame().fogged;
  }
  cpu = ProcessCpuSeconds() - cpu;
  double frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu * 1000.0 / frames;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["draws"] = draws;
  state.counters["culled"] = culled;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["fogged"] = fogged;
  state.SetLabel(QualitySettings::Name(level) + (blur ? ", frame blending" : ", no frame blending"));
  runtime.RemoveSystem(*window);
  QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
}
BENCHMARK(BM_DemoFrame)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A drive along the whole route of the first map (downhill, by day): the race camera's view from 5.5 m
// behind and 2.1 m above the centreline, moved on evenly so that the frames sample the full route.
void BM_RouteDrive(benchmark::State& state) {
  Runtime runtime;
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window) return;
  window->Pipeline().SetWaitForGpu(false);
  const int level = static_cast<int>(state.range(0));
  QualitySettings::SetLevel(level);
  game::Stock stock;
  game::MapScene::Built built;
  const std::filesystem::path folder = Folders::PackedFolder();
  try {
    stock.maps = game::Stock::LoadMaps(folder);
    game::Library::stock = &stock;
    game::Info::map = 0;
    game::Info::mapType = game::MapType::Downhill;
    game::Info::mapSection = 3;
    game::LandLook::Apply(stock.maps.front().landInfo);
    built = game::MapScene::Build(folder, stock.maps.front().assetName, 3);
  } catch (const std::exception& e) {
    game::Library::stock = nullptr;
    state.SkipWithError((std::string("the map cannot be read from ") + folder.string() + ": " + e.what()).c_str());
    return;
  }
  const game::RoadLine& line = built.downhill;
  GameObject& cameraObject = GameObject::Create("Race Camera");
  cameraObject.SetTag(Camera::kMainCameraTag);
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetNearClipPlane(0.3f);
  camera.SetFarClipPlane(static_cast<float>(stock.maps.front().landInfo.fog.distance[1]) + 50.0f);
  auto place = [&](float at) {
    game::RoadLine::Point p = line.Sample(at);
    game::RoadLine::Point ahead = line.Sample(std::min(at + 8.0f, line.Length()));
    Vector3 forward = Vector3(ahead.position.x - p.position.x, 0, ahead.position.z - p.position.z).Normalized();
    cameraObject.transform().SetPosition(p.position - forward * 5.5f + Vector3(0, 2.1f, 0));
    cameraObject.transform().LookAt(ahead.position + Vector3(0, 0.9f, 0));
  };
  runtime.AddSystem(*window);
  place(0.0f);
  for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
  const auto frames = static_cast<float>(state.max_iterations);
  double cpu = ProcessCpuSeconds();
  int frame = 0, draws = 0, culled = 0, fogged = 0;
  double triangles = 0;
  for (auto _ : state) {
    place(line.Length() * static_cast<float>(frame++) / frames);
    runtime.Frame(1.0f / 60.0f);
    draws += window->Pipeline().LastFrame().drawCalls;
    culled += window->Pipeline().LastFrame().culled;
    fogged += window->Pipeline().LastFrame().fogged;
    triangles += static_cast<double>(window->Pipeline().LastFrame().triangles);
  }
  cpu = ProcessCpuSeconds() - cpu;
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = cpu * 1000.0 / n;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["draws"] = draws / n;  // averages over the route
  state.counters["culled"] = culled / n;
  state.counters["fogged"] = fogged / n;
  state.counters["triangles"] = triangles / n;
  state.SetLabel(QualitySettings::Name(level) + ", " + stock.maps.front().name + ", " +
                 std::to_string(static_cast<int>(line.Length())) + " m");
  runtime.RemoveSystem(*window);
  game::Library::stock = nullptr;
  QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
}
// 120 frames unless VK_ROUTE_FRAMES says otherwise (the test suite's smoke run draws two).
int RouteFrames() {
  const char* frames = std::getenv("VK_ROUTE_FRAMES");
  return frames != nullptr && std::atoi(frames) > 0 ? std::atoi(frames) : 120;
}
BENCHMARK(BM_RouteDrive)->DenseRange(0, 3)->Iterations(RouteFrames())->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_50TextsOnly(benchmark::State& state) {
  Font::Defaults fonts(Folders::PackedFolder());
  RenderSettings::Scope look;
  Runtime runtime;
  std::unique_ptr<Window> window = OpenWindow(state);
  if (!window) return;
  std::vector<Text*> texts = BuildTexts(50);
  RunFrames(state, runtime, *window, texts);
}
BENCHMARK(BM_50TextsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of the UI for 50 texts: with the cache, and when every text changes every frame.
void BM_TextGeometry(benchmark::State& state) {
  Font::Defaults fonts(Folders::PackedFolder());
  Runtime runtime;
  std::vector<Text*> texts = BuildTexts(50);
  Canvas::ForceUpdateCanvases();
  bool changing = state.range(0) != 0;
  for (Text* t : texts) t->Geometry(2.0f / 3.0f);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (Text* t : texts) {
      if (changing) t->SetText("Lap " + std::to_string(frame) + " time 1:02." + std::to_string(frame % 100));
      benchmark::DoNotOptimize(t->Geometry(2.0f / 3.0f).vertices.size());
    }
  }
  state.SetLabel(changing ? "every text changes every frame" : "cached layouts");
}
BENCHMARK(BM_TextGeometry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk::engine

BENCHMARK_MAIN();
