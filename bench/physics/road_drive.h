#pragma once
// The benchmarks' road until the maps' own colliders are in: an undulating strip 60 m wide and 4 km
// long, 100 x 100 cells of 0.6 m by 40 m, 20,000 triangles, and a car driving it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_skeleton.h"

namespace vk::game {

inline std::shared_ptr<engine::TriangleMesh> RoadMesh() {
  auto mesh = std::make_shared<engine::TriangleMesh>();
  constexpr int along = 100, across = 100;
  constexpr float length = 4000.0f, width = 60.0f;
  for (int z = 0; z <= along; ++z) {
    for (int x = 0; x <= across; ++x) {
      float fz = static_cast<float>(z) / along * length - 200.0f;
      float fx = static_cast<float>(x) / across * width - width / 2;
      float y = 0.6f * std::sin(fz * 0.01f) + 0.02f * std::sin(fx * 0.7f);
      mesh->vertices.push_back({fx, y, fz});
    }
  }
  for (int z = 0; z < along; ++z) {
    for (int x = 0; x < across; ++x) {
      int a = z * (across + 1) + x, b = a + 1, c = a + across + 1, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  return mesh;
}

// Full gas along the road with a weave, held near its middle, back to the start before the road ends.
class RoadDrive {
 public:
  RoadDrive() {
    runtime.AddSystem(world);
    engine::GameObject::Create("Road").AddComponent<engine::MeshCollider>(RoadMesh());
    CarInfo info = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
    skeleton = CarSkeleton::Build(info, {0.0f, 1.0f, 0.0f});
    skeleton.car->Begin(info, 0, skeleton.parts, nullptr, nullptr, MapType::Downhill, DriftType::Advanced);
    skeleton.car->AddAssistance();
    skeleton.car->StartCar();
    start = skeleton.car->transform().Position();
  }
  void StepOnce() {
    Car& car = *skeleton.car;
    car.PressGas(true);
    // A weave, held near the middle of the road by its offset and heading.
    engine::Vector3 p = car.transform().Position();
    float weave = 0.15f * std::sin(static_cast<float>(steps) * 0.02f);
    car.RotateWheel(std::clamp(weave - 0.05f * p.x - car.transform().Forward().x, -0.4f, 0.4f));
    runtime.Frame(0.02f);
    if (++steps % 3000 == 0) car.Set(start.x, start.y, start.z, -90.0f, -180.0f, 0.0f);
  }
  Car& GetCar() const { return *skeleton.car; }
  int64_t Steps() const { return steps; }
  nlohmann::json State() const {
    engine::Vector3 p = skeleton.car->transform().Position();
    return {{"position", {p.x, p.y, p.z}}, {"wheelsOnGround", skeleton.car->WheelsOnGround()}};
  }

 private:
  engine::Runtime runtime;
  engine::PhysicsWorld world;
  CarSkeleton skeleton;
  engine::Vector3 start;
  int64_t steps = 0;
};

}  // namespace vk::game
