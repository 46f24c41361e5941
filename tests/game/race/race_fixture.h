#pragma once
// A whole race scene on a small test road: the real race scene (index 1) over a map scene of its own
// at the first map's section A: flat ground, a straight 120 m road along +Z with its Downhill start at
// the origin and its Hillclimb start at the far end, and the finish at the other end. The autopilot
// drives; the end-of-race windows are pressed on as the race command does. The profile is a fresh
// in-memory store; the trace goes to memory.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/menu/account.h"
#include "game/race/autopilot.h"
#include "game/race/controller.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/map_initializer.h"
#include "game/race/menu.h"
#include "game/race/race_scene.h"
#include "game/race/summary.h"
#include "game/race/ui.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game::testing {

class RaceFixture : public ProgressionFixture {
 protected:
  static constexpr float kLength = 120.0f;

  void SetUp() override {
    ProgressionFixture::SetUp();
    engine::Screen::SetSize(1280, 720);
    runtime = std::make_unique<engine::Runtime>();
    engine::Time::SetFixedDeltaTime(0.02f);
    world = std::make_unique<engine::PhysicsWorld>();
    runtime->AddSystem(*world);
    trace = std::make_unique<TraceWriter>(traced);
    TraceWriter::SetCurrent(trace.get());
    RaceScene::Register(runtime->Scenes());
    UI::SetAccountTemplate([] { return MainMenu::Account::BuildTemplate(); });
    RegisterRoads();
    Info::map = 0;
    Info::mapSection = 0;
    Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
    Progress::SetLeftDailyRewardsCount(3);
  }

  void TearDown() override {
    runtime->Scenes().DestroyAll();
    world.reset();
    runtime.reset();
    TraceWriter::SetCurrent(nullptr);
    trace.reset();
    RaceScene::driver = nullptr;
    UI::SetAccountTemplate(nullptr);
    engine::Time::SetTimeScale(1.0f);
    ProgressionFixture::TearDown();
  }

  // The test road at the first map's section A, driven by the autopilot along its straight line.
  virtual void RegisterRoads() {
    runtime->Scenes().Register(Info::GetMapSceneId(0, 0), "TestRoad", [](engine::Scene&) { BuildRoad(); });
    RaceScene::driver = [](Car& car) -> std::unique_ptr<IControl> {
      return std::make_unique<Autopilot>(car, Road(Info::IsDownhill()));
    };
  }

  static Autopilot::Path Road(bool downhill) {
    Autopilot::Path path;
    for (float z = 0.0f; z <= kLength + 30.0f; z += 2.0f) {
      path.points.push_back({0.0f, 0.0f, downhill ? z : kLength - z});
      path.widths.push_back(8.0f);
    }
    return path;
  }

  static void BuildRoad() {
    auto mesh = std::make_shared<engine::TriangleMesh>();
    constexpr float cell = 20.0f;
    for (int z = -10; z <= 20; ++z) {
      for (int x = -5; x <= 5; ++x) mesh->vertices.push_back({x * cell, 0.0f, z * cell});
    }
    for (int z = 0; z < 30; ++z) {
      for (int x = 0; x < 10; ++x) {
        int a = z * 11 + x, b = a + 1, c = a + 11, d = c + 1;
        mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
      }
    }
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.AddComponent<engine::MeshCollider>(mesh);
    engine::GameObject& map = engine::GameObject::Create("Map");
    MapInitializer& init = map.AddComponent<MapInitializer>();
    init.colliderSize = {0.1f, 4.0f, 8.0f};
    engine::GameObject& down = engine::GameObject::Create("Downhill", &map.transform());
    engine::GameObject& up = engine::GameObject::Create("Hillclimb", &map.transform());
    // Each finish is a thin wall across the road: its x axis along the road, 8 m across from x = -4.
    init.downhill.start = {{0.0f, 0.0f, 0.0f}, {-90.0f, -180.0f, 0.0f}};
    init.downhill.finish = {{-4.0f, 0.0f, kLength}, {0.0f, 90.0f, 0.0f}};
    init.downhill.parent = down.Handle();
    init.uphill.start = {{0.0f, 0.02f, kLength}, {-90.0f, 0.0f, 0.0f}};
    init.uphill.finish = {{-4.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}};
    init.uphill.parent = up.Handle();
  }

  // Runs frames of 0.02 s until the pause menu stands after the finish, pressing on like the race command.
  // Returns false when `maxFrames` ran out first.
  bool RunRace(int maxFrames = 4000, const std::function<void(int frame)>& each = {}) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (each) each(frame);
      runtime->Frame(0.02f);
      Controller* controller = Library::controller;
      UI* ui = Library::ui;
      if (controller == nullptr || ui == nullptr || controller->racePhase != RacePhase::Finished) continue;
      Window* top = ui->Top();
      if (auto* summary = dynamic_cast<Summary*>(top)) summary->End();
      if (auto* account = dynamic_cast<MainMenu::Account*>(ui->Top())) account->Continue();
      if (dynamic_cast<Menu*>(ui->Top()) != nullptr) return true;
    }
    return false;
  }

  void StartRace() {
    Scene::Load(SceneName::Game);
    runtime->Frame(0.02f);  // the load completes at the end of this frame
  }

  // The trace's events of one kind, as JSON objects.
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(traced.str());
    for (std::string line; std::getline(lines, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j["event"] == name) out.push_back(j);
    }
    return out;
  }

  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> world;
  std::ostringstream traced;
  std::unique_ptr<TraceWriter> trace;
};

}  // namespace vk::game::testing
