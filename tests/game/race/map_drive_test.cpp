// The driving model on the generated roads: a car steered along the centreline by a simple follower of
// the test's own drives a whole section of one map of every land, both ways, without falling below the
// road or coming to a stop against something on it.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_skeleton.h"
#include "game/config/engine.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/map_scene.h"
#include "game/race/stock.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using engine::Vector3;

std::filesystem::path Packed() { return std::filesystem::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk"; }

struct Drive {
  bool finished = false;
  float seconds = 0;
  float lowest = 0;       // how far the car came below the road surface at its nearest point (negative: below)
  float longestStop = 0;  // seconds spent below 3 km/h after the first 5 s
  float reached = 0;      // metres along the line
};

// Looks ahead along the line and steers toward it; eases off for the curves coming up.
Drive DriveSection(const std::string& asset, int section, MapType type) {
  testing::ScopedWiring wired;  // outlives the car the race holders point at
  Info::mapType = type;
  engine::Runtime runtime;
  engine::Time::SetFixedDeltaTime(Engine::fixedDeltaTime);
  engine::PhysicsWorld world;
  runtime.AddSystem(world);
  MapScene::Built built = MapScene::Build(Packed(), asset, section);
  RoadLine line = type == MapType::Downhill ? built.downhill : RoadLine::Load(Packed(), asset, section, type);

  const CarInfo info = CarInfo::LoadAll(CarDataFolder::CarsFolder()).front();
  CarSkeleton skeleton = CarSkeleton::Build(info, Vector3(0, 0.02f, 0));
  Car& car = *skeleton.car;
  Library::car = &car;
  car.Begin(info, 0, skeleton.parts, nullptr, nullptr, type, DriftType::None);
  car.AddAssistance();
  runtime.Frame(Engine::fixedDeltaTime);  // the map places its start (and moves the car for Hillclimb)
  car.StartCar();

  Drive d;
  size_t nearest = 0;
  const auto& points = line.Points();
  const int limit = static_cast<int>(line.Length() / 6.0f / Engine::fixedDeltaTime) + 1000;
  for (int step = 0; step < limit; ++step) {
    Vector3 p = car.transform().Position();
    // The nearest point, searched forward from the last one (the road never comes back near itself).
    for (size_t i = nearest; i < std::min(points.size(), nearest + 40); ++i) {
      if ((points[i].position - p).SqrMagnitude() < (points[nearest].position - p).SqrMagnitude()) nearest = i;
    }
    const RoadLine::Point& here = points[nearest];
    d.reached = here.distance;
    d.lowest = std::min(d.lowest, p.y - here.position.y);
    if (line.Length() - here.distance < 3.0f) {
      d.finished = true;
      break;
    }
    float speed = static_cast<float>(car.data.movement) / 3.6f;  // m/s
    RoadLine::Point target = line.Sample(here.distance + 6.0f + std::max(0.0f, speed) * 0.45f);
    Vector3 to = target.position - p;
    Vector3 forward = car.transform().Forward();
    float angle = Vector3::SignedAngle(Vector3(forward.x, 0, forward.z), Vector3(to.x, 0, to.z), Vector3::Up());
    // Tightest curve in the next stretch sets the speed to aim for (about 4.5 m/s^2 sideways).
    float curve = 0;
    for (float a = 0; a < 25.0f + speed * 2.0f; a += 3.0f) {
      Vector3 f0 = line.Sample(here.distance + a).position, f1 = line.Sample(here.distance + a + 3.0f).position;
      Vector3 f2 = line.Sample(here.distance + a + 6.0f).position;
      float turn = Vector3::Angle(Vector3(f1.x - f0.x, 0, f1.z - f0.z), Vector3(f2.x - f1.x, 0, f2.z - f1.z));
      curve = std::max(curve, turn * engine::Mathf::Deg2Rad / 3.0f);
    }
    float aim = curve > 1e-4f ? std::sqrt(4.5f / curve) : 50.0f;
    car.PressGas(speed < aim);
    car.PressBrake(speed > aim + 3.0f, false);
    car.RotateWheel(std::clamp(angle / 20.0f, -1.0f, 1.0f));
    runtime.Frame(Engine::fixedDeltaTime);
    d.seconds += Engine::fixedDeltaTime;
    if (d.seconds > 5.0f && std::fabs(speed) < 0.8f) {
      if (std::getenv("VK_DRIVE_DEBUG") && static_cast<int>(d.longestStop * 50) % 50 == 0) {
        Vector3 ahead = line.Sample(here.distance + 5).position - here.position;
        std::printf("stop at %.1f m: lateral %.2f, grade %.3f, curve %.3f, angle %.1f, gas %d, pos %.1f %.1f %.1f\n", here.distance,
                    Vector3::Dot(p - here.position, here.right), ahead.y / 5.0f, curve, angle, speed < aim, p.x, p.y, p.z);
      }
      d.longestStop += Engine::fixedDeltaTime;
    }
  }
  return d;
}

// The first map of each land, a different section each; one land per instance, so they run side by side.
class MapDriveLandTest : public ::testing::TestWithParam<int> {};

TEST_P(MapDriveLandTest, TheCarDrivesASectionBothWays) {
  auto maps = Stock::LoadMaps(Packed());
  const size_t m = static_cast<size_t>(GetParam()) * 3;
  ASSERT_LT(m, maps.size());
  const int section = GetParam() % 3;
  for (MapType type : {MapType::Downhill, MapType::Hillclimb}) {
    const std::string what = maps[m].assetName + MapInfo::SectionLetter(section) + (type == MapType::Downhill ? " downhill" : " hillclimb");
    Drive d = DriveSection(maps[m].assetName, section, type);
    EXPECT_TRUE(d.finished) << what << ": stopped at " << d.reached << " m after " << d.seconds << " s";
    EXPECT_GT(d.lowest, -1.0f) << what << ": the car sank below the road";
    EXPECT_LT(d.longestStop, 2.0f) << what << ": the car stood still on the road";
    std::printf("%s: %.0f m in %.1f s\n", what.c_str(), d.reached, d.seconds);
  }
}

INSTANTIATE_TEST_SUITE_P(Lands, MapDriveLandTest, ::testing::Range(0, 7));

}  // namespace
}  // namespace vk::game
