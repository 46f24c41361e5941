// Physics steps per second of one car driving on a 20,000-triangle road mesh, headless, one thread:
// the car's whole step (ground rays, motor, steering, drift, collision rays, moves) plus one Bullet step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/physics/road_drive.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/triangle_mesh.h"

namespace vk::game {
namespace {

void BM_CarPhysicsStep(benchmark::State& state) {
  if (std::getenv("VK_DATA_DIR") == nullptr) {
    // Run from the build tree: the data folder beside the sources.
    if (const char* source = std::getenv("VK_SOURCE_DIR")) setenv("VK_DATA_DIR", (std::string(source) + "/data").c_str(), 1);
  }
  RoadDrive drive;
  for (auto _ : state) drive.StepOnce();
  state.SetItemsProcessed(drive.Steps());
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(drive.Steps()), benchmark::Counter::kIsRate);
  state.counters["wheels_on_the_road"] = drive.GetCar().WheelsOnGround();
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
