// The driving model on the generated roads: a car steered along the centreline by a simple follower of
// the test's own drives a whole section of one map of every land, both ways, without falling below the
// road or coming to a stop against something on it; and leaves the road onto the ground on either side
// and comes back, never sinking through the ground or sticking on a seam between its pieces.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_skeleton.h"
#include "game/config/engine.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/map_layer.h"
#include "game/race/map_scene.h"
#include "game/race/stock.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using engine::Vector3;

std::filesystem::path Packed() { return std::filesystem::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk"; }

// A trip off the road: from `from` metres along the line the follower aims `lateral` metres beside the
// centreline (negative: left), holds it, and comes back by `to`.
struct Excursion {
  float from = 0, to = 0;
  float lateral = 0;
  bool slope = false;  // the ground there rises or falls away from the road, not level
  // What the drive saw.
  float furthestOut = 0;   // metres beyond the paved edge
  bool backOn = false;     // on the paved road again after it
  float lowest = 1e9f;     // the car's height above the ground under it, at its lowest
  float longestStop = 0;   // seconds below 3 km/h off the paved road
};

struct Drive {
  bool finished = false;
  float seconds = 0;
  float lowest = 0;       // how far the car came below the road surface at its nearest point (negative: below)
  float longestStop = 0;  // seconds spent below 3 km/h after the first 5 s
  float reached = 0;      // metres along the line
  std::vector<Excursion> excursions;
};

using Planner = std::function<std::vector<Excursion>(engine::PhysicsWorld&, const RoadLine&)>;

// Looks ahead along the line and steers toward it; eases off for the curves coming up.
Drive DriveSection(const std::string& asset, int section, MapType type, const Planner& plan = nullptr, float stopAt = 1e9f) {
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
  if (plan) d.excursions = plan(world, line);
  const int groundMask = (1 << MapLayer::road) | (1 << MapLayer::terrain);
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
    if (line.Length() - here.distance < 3.0f || here.distance > stopAt) {
      d.finished = true;
      break;
    }
    float speed = static_cast<float>(car.data.movement) / 3.6f;  // m/s
    const float ahead = here.distance + 6.0f + std::max(0.0f, speed) * 0.45f;
    RoadLine::Point target = line.Sample(ahead);
    float offset = 0;
    Excursion* out = nullptr;
    for (Excursion& e : d.excursions) {
      // Out over 20 m, held, back over the last 20 m.
      float share = std::min({(ahead - e.from) / 20.0f, (e.to - ahead) / 20.0f, 1.0f});
      if (share > 0) offset = e.lateral * share;
      if (here.distance >= e.from && here.distance <= e.to + 30.0f) out = &e;
    }
    target.position = target.position + Vector3(target.right.x, 0, target.right.z).Normalized() * offset;
    if (out != nullptr) {
      const float lateral = std::fabs(Vector3::Dot(p - here.position, Vector3(here.right.x, 0, here.right.z).Normalized()));
      out->furthestOut = std::max(out->furthestOut, lateral - here.width * 0.5f);
      if (here.distance > out->to && lateral < here.width * 0.5f - 1.0f) out->backOn = true;
      engine::RaycastHit ground;
      if (world.Raycast(p + Vector3(0, 40, 0), Vector3::Down(), ground, 80.0f, groundMask)) {
        out->lowest = std::min(out->lowest, p.y - ground.point.y);
      } else {
        out->lowest = -1e9f;  // nothing under the car at all
      }
      // Stops count where the car crosses the seam between road and ground or is out on the ground.
      if (std::fabs(speed) < 0.8f && lateral > here.width * 0.5f - 1.5f) out->longestStop += Engine::fixedDeltaTime;
      if (std::getenv("VK_DRIVE_DEBUG") && step % 25 == 0) {
        std::printf("off at %.1f m: lateral %.2f (width %.1f), speed %.1f, offset %.1f, above ground %.2f, up %.2f\n", here.distance,
                    Vector3::Dot(p - here.position, Vector3(here.right.x, 0, here.right.z).Normalized()), here.width, speed, offset,
                    p.y - ground.point.y, car.transform().Up().y);
      }
    }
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
    if (out != nullptr) aim = std::min(aim, 11.0f);  // off the road at a sensible pace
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

namespace vk::game {
namespace {

// Straight stretches with no barrier on the side and ground a car can cross: there the follower leaves
// the road for the ground. One per side, the most sloping ground (a cutting or a fall) sought first.
std::vector<Excursion> PlanExcursions(engine::PhysicsWorld& world, const RoadLine& line) {
  std::vector<Excursion> out;
  const int barrierMask = 1 << MapLayer::barrier, groundMask = (1 << MapLayer::road) | (1 << MapLayer::terrain);
  for (int side : {1, -1}) {
    Excursion best;
    float bestRise = -1;
    for (float from = 120.0f; from + 70.0f < line.Length() - 60.0f; from += 15.0f) {
      bool clear = true;
      float rise = 0;
      for (float at = from - 5.0f; at <= from + 70.0f && clear; at += 5.0f) {
        RoadLine::Point a = line.Sample(at), b = line.Sample(at + 5.0f);
        Vector3 flat = Vector3(a.right.x, 0, a.right.z).Normalized() * static_cast<float>(side);
        // Gentle curves only, and no barrier out to 12 m.
        Vector3 f0 = line.Sample(at - 5.0f).position - a.position, f1 = b.position - a.position;
        clear = Vector3::Angle(Vector3(-f0.x, 0, -f0.z), Vector3(f1.x, 0, f1.z)) < 6.0f;
        // From the paved edge, which the road's banking may set well below or above its centre.
        const Vector3 edge = a.position + a.right * (static_cast<float>(side) * (a.width * 0.5f - 0.3f));
        for (float up : {0.25f, 0.55f}) clear = clear && !world.Raycast(edge + Vector3(0, up, 0), flat, 12.0f, barrierMask);
        // Ground a car can drive across: no stretch steeper than about 22 degrees out to 13 m.
        float last = a.position.y;
        for (float away = 4.0f; away <= 13.0f && clear; away += 3.0f) {
          engine::RaycastHit ground;
          Vector3 beside = a.position + flat * (a.width * 0.5f + away);
          clear = world.Raycast(beside + Vector3(0, 30, 0), Vector3::Down(), ground, 60.0f, groundMask);
          if (!clear) break;
          if (away > 4.0f) clear = std::fabs(ground.point.y - last) < 0.4f * 3.0f;
          last = ground.point.y;
          rise = std::max(rise, std::fabs(ground.point.y - a.position.y));
        }
      }
      if (clear && rise > bestRise) {
        bestRise = rise;
        const float edge = line.Sample(from).width * 0.5f;
        best = Excursion{from, from + 60.0f, static_cast<float>(side) * (edge + 9.0f), rise > 1.5f};
      }
    }
    if (bestRise >= 0) out.push_back(best);
  }
  // The follower takes them in order along the road.
  std::sort(out.begin(), out.end(), [](const Excursion& a, const Excursion& b) { return a.from < b.from; });
  if (out.size() == 2 && out[1].from < out[0].to + 60.0f) out.pop_back();
  return out;
}

class MapOffRoadTest : public ::testing::TestWithParam<int> {};

TEST_P(MapOffRoadTest, TheCarLeavesTheRoadOntoTheGroundAndComesBack) {
  auto maps = Stock::LoadMaps(Packed());
  const size_t m = static_cast<size_t>(GetParam()) * 3 + 1;
  ASSERT_LT(m, maps.size());
  const std::string what = maps[m].assetName + " full route";
  Drive d = DriveSection(maps[m].assetName, 3, MapType::Downhill, PlanExcursions);
  ASSERT_FALSE(d.excursions.empty()) << what << ": no stretch without a barrier to leave the road on";
  float lastEnd = 0;
  bool slope = false;
  for (const Excursion& e : d.excursions) {
    slope = slope || e.slope;
    const std::string trip = what + (e.lateral > 0 ? " right" : " left") + (e.slope ? " (slope)" : "") + " at " +
                             std::to_string(static_cast<int>(e.from)) + " m";
    EXPECT_GT(e.furthestOut, 2.5f) << trip << ": never got off the road";
    EXPECT_TRUE(e.backOn) << trip << ": never came back onto the road";
    // The car's origin lies at its wheels' foot: a little below the ground is a wheel pressed in.
    EXPECT_GT(e.lowest, -0.4f) << trip << ": sank through the ground";
    EXPECT_LT(e.longestStop, 1.0f) << trip << ": stuck";
    lastEnd = std::max(lastEnd, e.to);
    std::printf("%s: %.1f m out, %.2f m over the ground at the lowest\n", trip.c_str(), e.furthestOut, e.lowest);
  }
  EXPECT_TRUE(slope) << what << ": no trip onto sloping ground";
  EXPECT_GT(d.reached, lastEnd + 20.0f) << what << ": the drive ended at " << d.reached << " m after " << d.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Lands, MapOffRoadTest, ::testing::Range(0, 7));

}  // namespace
}  // namespace vk::game
