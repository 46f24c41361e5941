// The autopilot drives every section of every generated map in both directions with the direction's
// starting car, through the real race scene: countdown, "Go", the finish trigger, the summary. One ctest
// test per map and direction (its four sections), so they run in parallel.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/race/camera_controller.h"
#include "game/race/countdown.h"
#include "tests/game/race/race_maps_fixture.h"

namespace vk::game {
namespace {

struct Leg {
  int map;
  MapType direction;
  int section;
};

class RaceMaps : public testing::RaceMapsFixture, public ::testing::WithParamInterface<Leg> {};

TEST_P(RaceMaps, AutopilotFinishes) {
  const Leg& run = GetParam();
  Info::map = run.map;
  Info::mapType = run.direction;
  Info::mapSection = run.section;
  Info::carInfo = StartingCar(run.direction);
  StartRace();
  // A full route takes a few minutes of game time; half an hour means the car is stuck.
  bool finished = RunRace(50 * 60 * 30);
  ASSERT_TRUE(finished) << "the car stopped at " << Library::car->transform().Position().x << ", "
                        << Library::car->transform().Position().y << ", " << Library::car->transform().Position().z
                        << " after " << (Library::controller ? Library::controller->Steps() : 0) << " steps";
  EXPECT_GT(Library::controller->summary->score, 10000);
}

std::vector<Leg> AllRuns() {
  std::vector<Leg> runs;
  for (int map = 0; map < 21; ++map) {
    for (MapType direction : {MapType::Downhill, MapType::Hillclimb}) {
      for (int section = 0; section < 4; ++section) runs.push_back({map, direction, section});
    }
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(All, RaceMaps, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
  const Leg& r = info.param;
  char name[32];
  std::snprintf(name, sizeof name, "Map%02d_%s_%c", r.map, r.direction == MapType::Downhill ? "Downhill" : "Hillclimb",
                "ABCF"[r.section]);
  return std::string(name);
});

// The countdown's two shots with every car: the camera stands outside the car's body box (with room for
// the near plane) and sees the body's middle, so the shots show the car and not its inside.
class CountdownShots : public testing::RaceMapsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(CountdownShots, SeeTheCarFromOutside) {
  Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), GetParam());
  StartRace();
  std::vector<std::string> seen;
  for (int frame = 0; frame < 400 && seen.size() < 2; ++frame) {
    runtime->Frame(0.02f);
    auto* countdown = Library::ui != nullptr ? dynamic_cast<Countdown*>(Library::ui->Top()) : nullptr;
    if (countdown == nullptr || countdown->Text().empty() || countdown->Text() == "Go") continue;
    if (!seen.empty() && seen.back() == countdown->Text()) continue;
    seen.push_back(countdown->Text());
    const Car& car = *Library::car;
    const auto* box = car.gameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    engine::Vector3 local = car.transform().InverseTransformPoint(camera->transform().Position());
    engine::Vector3 half = box->Size() * 0.5f + engine::Vector3(0.15f, 0.15f, 0.15f);
    engine::Vector3 d = local - box->Center();
    bool outside = std::fabs(d.x) > half.x || std::fabs(d.y) > half.y || std::fabs(d.z) > half.z;
    EXPECT_TRUE(outside) << countdown->Text() << ": the camera is inside the body at " << local.x << ", " << local.y
                         << ", " << local.z;
    engine::Vector3 view = camera->WorldToViewportPoint(CameraController::BodyBounds(car).center);
    EXPECT_GT(view.z, 0.0f) << countdown->Text();
    EXPECT_GT(view.x, 0.0f) << countdown->Text();
    EXPECT_LT(view.x, 1.0f) << countdown->Text();
    EXPECT_GT(view.y, 0.0f) << countdown->Text();
    EXPECT_LT(view.y, 1.0f) << countdown->Text();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Ready", "Set"}));
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CountdownShots,
                         ::testing::Values("Toreno", "Kestrel", "Veyra", "Pipit", "MRtoo", "Sova", "Baltar"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vk::game
