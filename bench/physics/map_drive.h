#pragma once
// A car on a generated map road: the first map of the catalogue, section A, built as the race builds
// it (road, verges, barriers and terrain colliders from the packed folder), the car at the Downhill
// start, driven by the autopilot. With `drifts`, the handbrake is tapped every 4 s as well, so the
// advanced drift starts in the bends the autopilot steers through.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/physics/physics_world.h"
#include "engine/platform/folders.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_skeleton.h"
#include "game/race/autopilot.h"
#include "game/race/map_initializer.h"
#include "game/race/map_scene.h"
#include "game/race/road_line.h"

namespace vk::game {

class MapDrive {
 public:
  explicit MapDrive(bool drifts) : drifts_(drifts) {
    runtime_.AddSystem(world_);
    const std::filesystem::path packed = engine::Folders::PackedFolder();
    std::ifstream in(packed / "maps" / "index.json");
    const std::string asset = nlohmann::json::parse(in).at("order").at(0).get<std::string>();
    map_ = MapScene::Build(packed, asset, 0);
    CarInfo info = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
    skeleton_ = CarSkeleton::Build(info, {0.0f, 1.0f, 0.0f});
    Car& car = *skeleton_.car;
    car.Begin(info, 0, skeleton_.parts, nullptr, nullptr, MapType::Downhill, DriftType::Advanced);
    car.AddAssistance();
    Restart();
    car.StartCar();
  }

  void StepOnce() {
    Car& car = *skeleton_.car;
    // Section A is about 1.4 km: the car starts again before its end (a counted run of 1,000 steps
    // after the warm-up stays on the road throughout).
    if (steps_ > 0 && steps_ % kLap == 0) Restart();
    driver_->Refresh();
    bool handBrake = drifts_ && steps_ % 200 >= 30 && steps_ % 200 < 32;
    car.PressGas(driver_->Gas() && !handBrake);
    car.PressBrake(driver_->Brake() || handBrake, handBrake);
    car.RotateWheel(driver_->WheelRotation());
    runtime_.Frame(0.02f);
    ++steps_;
  }

  Car& GetCar() const { return *skeleton_.car; }
  nlohmann::json State() const {
    engine::Vector3 p = skeleton_.car->transform().Position();
    return {{"position", {p.x, p.y, p.z}}, {"wheelsOnGround", skeleton_.car->WheelsOnGround()}};
  }

 private:
  static constexpr int64_t kLap = 1200;

  // The car at the Downhill start, standing, and a fresh autopilot.
  void Restart() {
    Car& car = *skeleton_.car;
    const MapInitializer::ColliderPoint& start = map_.initializer->downhill.start;
    car.Set(start.position.x, start.position.y + 0.05f, start.position.z, start.rotation.x, start.rotation.y,
            start.rotation.z);
    car.data.movement = 0.0;
    Autopilot::Path path;
    for (const RoadLine::Point& p : map_.downhill.Points()) {
      path.points.push_back(p.position);
      path.widths.push_back(p.width);
    }
    driver_ = std::make_unique<Autopilot>(car, std::move(path));
  }

  bool drifts_;
  engine::Runtime runtime_;
  engine::PhysicsWorld world_;
  MapScene::Built map_;
  CarSkeleton skeleton_;
  std::unique_ptr<Autopilot> driver_;
  int64_t steps_ = 0;
};

}  // namespace vk::game
