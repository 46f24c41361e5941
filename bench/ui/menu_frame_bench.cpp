// A frame of a menu screen: 40 tiles with two texts each on the game's panel, the mouse moving over
// them (UI ray casts and hover events), a held arrow key moving the keyboard selection (navigation with
// key repeat) and the layout the canvas does before it draws (positions, and the geometry of every
// image and text, rebuilt only where something changed). Rendering itself is not counted: no GL here.
// The goal is at most 1 ms of CPU per frame in a release build.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/platform/folders.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ui/axis_input.h"
#include "game/ui/event_controller.h"
#include "game/ui/tile.h"
#include "game/ui/ui_style.h"

namespace vk::game {
namespace {

constexpr int kColumns = 8;
constexpr int kRows = 5;

struct MenuScreen {
  MenuScreen() {
    engine::Screen::SetSize(1920, 1080);
    runtime.AddSystem(input);
    canvasObject = &UiStyle::Canvas("Canvas");
    canvas = canvasObject->GetComponent<engine::Canvas>();
    events = &canvasObject->AddComponent<engine::EventSystem>();
    events->SetPointerSource(&pointers);
    EventController::Create(engine::GameObject::Create("Navigation"));
    engine::GameObject& panel = UiStyle::Panel(canvasObject->transform(), "Maps", {1800, 1000});
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        engine::Vector2 at(-770.0f + 220.0f * static_cast<float>(c), 360.0f - 180.0f * static_cast<float>(r));
        engine::GameObject& card = UiStyle::Card(panel.transform(), "Map" + std::to_string(r * kColumns + c), {200, 160}, at);
        card.AddComponent<Tile>();
        UiStyle::Label(card.transform(), "Name", "Road " + std::to_string(r * kColumns + c + 1), UiTextSize::Body,
                       {180, 40}, {0, 30}, engine::TextAnchor::MiddleCenter, UiColors::Text, true);
        UiStyle::Label(card.transform(), "Best", "1:23.45", UiTextSize::Caption, {180, 30}, {0, -30},
                       engine::TextAnchor::MiddleCenter, UiColors::TextMuted);
        centres.push_back(at + engine::Vector2(960, 540));
      }
    }
    EventController::SwitchPage(&panel);
    runtime.Frame(1.0f / 60.0f);
    Layout();
  }

  // What the canvas does on the CPU before it hands its triangles to the renderer.
  size_t Layout() {
    canvas->UpdateLayout();
    canvas->CollectGraphics(graphics);
    size_t vertices = 0;
    for (engine::Graphic* g : graphics) vertices += g->Geometry(canvas->ScaleFactor()).vertices.size();
    return vertices;
  }

  engine::Font::Defaults fonts{engine::Folders::PackedFolder()};
  engine::Runtime runtime;
  engine::InputSystem input;
  engine::ManualPointerSource pointers;
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
  std::vector<engine::Vector2> centres;
  std::vector<engine::Graphic*> graphics;
};

void BM_MenuFrameWith40Tiles(benchmark::State& state) {
  MenuScreen screen;
  size_t frame = 0;
  for (auto _ : state) {
    // The mouse glides from tile to tile; every eighth frame the arrow flips between held and released,
    // so the selection moves with key repeat.
    screen.pointers.MoveMouse(screen.centres[frame % screen.centres.size()] + engine::Vector2(3.0f, 0.0f));
    screen.input.SetScriptedAxis("Horizontal", (frame / 8) % 2 == 0 ? 1.0f : 0.0f);
    screen.runtime.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(screen.Layout());
    ++frame;
  }
  state.counters["graphics"] = static_cast<double>(screen.graphics.size());
}
BENCHMARK(BM_MenuFrameWith40Tiles)->Unit(benchmark::kMicrosecond);

// Switching to the page: the one-off scan that builds its grid of 40 tiles.
void BM_PageScanOf40Tiles(benchmark::State& state) {
  MenuScreen screen;
  engine::GameObject* page = EventController::CurrentPage();
  for (auto _ : state) EventController::Axis()->BuildGrid(*page);
  state.counters["rows"] = EventController::Axis()->RowsAmount();
}
BENCHMARK(BM_PageScanOf40Tiles)->Unit(benchmark::kMicrosecond);

// One UI ray cast at a screen point over the whole menu.
void BM_RaycastOverTheMenu(benchmark::State& state) {
  MenuScreen screen;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(screen.events->Raycast(screen.centres[i++ % screen.centres.size()]));
}
BENCHMARK(BM_RaycastOverTheMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vk::game

BENCHMARK_MAIN();
