// Physics steps per second of one car driving on a 20,000-triangle road mesh, headless, one thread:
// the car's whole step (ground rays, motor, steering, drift, collision rays, moves) plus one Bullet step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/time.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_skeleton.h"

namespace vk::game {
namespace {

// An undulating road strip 60 m wide and 4 km long: 100 x 100 cells of 0.6 m by 40 m, 20,000 triangles.
std::shared_ptr<engine::TriangleMesh> RoadMesh() {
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

void BM_CarPhysicsStep(benchmark::State& state) {
  if (std::getenv("VK_DATA_DIR") == nullptr) {
    // Run from the build tree: the data folder beside the sources.
    if (const char* source = std::getenv("VK_SOURCE_DIR")) setenv("VK_DATA_DIR", (std::string(source) + "/data").c_str(), 1);
  }
  engine::Runtime runtime;
  engine::PhysicsWorld world;
  runtime.AddSystem(world);
  auto mesh = RoadMesh();
  engine::GameObject::Create("Road").AddComponent<engine::MeshCollider>(mesh);
  CarInfo info = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
  CarSkeleton skeleton = CarSkeleton::Build(info, {0.0f, 1.0f, 0.0f});
  Car& car = *skeleton.car;
  car.Begin(info, 0, skeleton.parts, nullptr, nullptr, MapType::Downhill, DriftType::Advanced);
  car.AddAssistance();
  car.StartCar();
  engine::Vector3 start = car.transform().Position();
  int64_t steps = 0;
  for (auto _ : state) {
    // A steady drive with a slow weave; back to the start before the road ends.
    car.PressGas(true);
    car.RotateWheel(std::sin(static_cast<float>(steps) * 0.01f) * 0.3f);
    runtime.Frame(0.02f);
    if (++steps % 3000 == 0) car.Set(start.x, start.y, start.z, -90.0f, -180.0f, 0.0f);
  }
  state.SetItemsProcessed(steps);
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(BM_CarPhysicsStep);

// Building a map's collider from its triangles: the quantised tree, the grid over it and the inner-edge
// table, as a map scene's load pays it. A hilly terrain of cells 2 m by 3 m.
void BM_MeshColliderBuild(benchmark::State& state) {
  int side = static_cast<int>(state.range(0));
  auto mesh = std::make_shared<engine::TriangleMesh>();
  for (int z = 0; z <= side; ++z) {
    for (int x = 0; x <= side; ++x) {
      float fx = x * 2.0f, fz = z * 3.0f;
      mesh->vertices.push_back({fx, 4.0f * std::sin(fx * 0.05f) * std::cos(fz * 0.03f), fz});
    }
  }
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      int a = z * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  for (auto _ : state) {
    engine::MeshCollider collider(mesh);
    benchmark::DoNotOptimize(collider.MakeShape(engine::Vector3::One()));
  }
  state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(BM_MeshColliderBuild)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk::game

BENCHMARK_MAIN();
