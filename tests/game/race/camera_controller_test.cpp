#include "game/race/camera_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/game_object.h"
#include "game/car/car.h"
#include "game/car/scenario.h"
#include "game/race/mini_map.h"

namespace vk::game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A car on flat ground with a body to look at, and the race camera on its own object.
class CameraTest : public ::testing::Test {
 protected:
  void Make(const char* scenario) {
    runner.emplace(Scenario::Parse(scenario));
    engine::GameObject& body = engine::GameObject::Create("Body", &car().transform());
    body.transform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    body.AddComponent<engine::MeshRenderer>(engine::Primitives::Box({1.7f, 0.8f, 4.0f}));
    engine::GameObject& cameraObject = engine::GameObject::Create("Race Camera");
    controller = &cameraObject.AddComponent<CameraController>();
  }
  Car& car() { return runner->GetCar(); }
  engine::Transform& camera() { return controller->transform(); }

  std::optional<ScenarioRunner> runner;
  CameraController* controller = nullptr;
};

constexpr const char* kStanding = R"({"car": "Toreno", "steps": 400})";

TEST_F(CameraTest, BehindKeepsDistanceAlongTheAxisFastAndSlidesSidewaysSlowly) {
  Make(kStanding);
  engine::Transform& point = *car().CameraPoint();
  // The "Set" shot of the countdown: beside and in front of the car.
  camera().SetPosition(point.TransformPoint({3.0f, -1.5f, 7.0f}));
  controller->Begin(car(), Preference::Camera::Behind);
  // The follow runs before the step's simulation settles the car: measure in the pose it had then.
  Vector3 position = point.Position();
  Quaternion rotation = point.Rotation();
  runner->StepOnce();
  Vector3 local = Quaternion::Inverse(rotation) * (camera().Position() - position);
  EXPECT_NEAR(local.x, 3.0f * 0.96f, 1e-3f);   // 4 % of the way sideways
  EXPECT_NEAR(local.y, -1.5f * 0.96f, 1e-3f);  // and vertically
  EXPECT_NEAR(local.z, 7.0f * 0.3f, 1e-3f);    // 70 % along the axis
  for (int i = 0; i < 5; ++i) runner->StepOnce();
  local = point.InverseTransformPoint(camera().Position());
  EXPECT_LT(std::fabs(local.z), 0.01f);  // behind the car within a few steps
  EXPECT_GT(local.x, 2.0f);              // still sliding in from the side
}

TEST_F(CameraTest, BehindLooksAtTheBodyFromWhereItWas) {
  Make(kStanding);
  engine::Transform& point = *car().CameraPoint();
  Vector3 start = point.TransformPoint({4.0f, 1.0f, 2.0f});
  camera().SetPosition(start);
  controller->Begin(car(), Preference::Camera::Behind);
  runner->StepOnce();
  Vector3 body = CameraController::BodyBounds(car()).center;
  Vector3 wanted = (body - start).Normalized();
  EXPECT_GT(Vector3::Dot(camera().Forward(), wanted), 0.9999f);
}

TEST_F(CameraTest, BehindCatchesUpSidewaysThreeTimesFasterWhileDrifting) {
  // Fast, steering and on the handbrake: the advanced drift takes over.
  Make(R"({"car": "Toreno", "drift": "Advanced", "startSpeed": 110, "boost": false, "steps": 600,
           "inputs": [{"from": 0, "to": 599, "gas": true, "handBrake": true, "steer": 1.0}]})");
  controller->Begin(car(), Preference::Camera::Behind);
  int tested = 0;
  for (int i = 0; i < 200 && tested < 2; ++i) {
    engine::Transform& point = *car().CameraPoint();
    camera().SetPosition(point.TransformPoint({2.0f, 0.0f, 0.0f}));
    // The follow runs before this step's simulation moves the car: measure in the pose of now.
    Vector3 position = point.Position();
    Quaternion rotation = point.Rotation();
    bool drifting = car().IsDrifting();
    runner->StepOnce();
    Vector3 local = Quaternion::Inverse(rotation) * (camera().Position() - position);
    if (drifting) {
      EXPECT_NEAR(local.x, 2.0f * 0.88f, 2e-3f);
      ++tested;
    } else if (i == 0) {
      EXPECT_NEAR(local.x, 2.0f * 0.96f, 2e-3f);
    }
  }
  EXPECT_EQ(tested, 2) << "the car never drifted";
}

TEST_F(CameraTest, BumperRidesOnTheCarAndTurnsTenPercentOfTheRemainingAnglePerStep) {
  Make(kStanding);
  controller->Begin(car(), Preference::Camera::Bumper);
  EXPECT_EQ(camera().Parent(), &car().transform());
  engine::Bounds bounds = CameraController::BodyBounds(car());
  EXPECT_NEAR(camera().LocalPosition().y, bounds.Size().y, 1e-4f);
  EXPECT_NEAR(camera().LocalPosition().z, bounds.Size().z * 0.5f, 1e-4f);
  runner->StepOnce();
  // The first step takes the car's rotation exactly.
  EXPECT_LT(Quaternion::Angle(camera().Rotation(), car().transform().Rotation()), 0.05f);
  Quaternion before = camera().Rotation();
  car().Set(car().transform().Position().x, car().transform().Position().y, car().transform().Position().z, -90.0f,
            90.0f - 180.0f, 0.0f);  // a sudden quarter turn
  // The camera is the car's child and turns with it until the step sets its smoothed rotation again.
  float remaining = 90.0f;
  for (int i = 0; i < 3; ++i) {
    runner->StepOnce();
    float after = Quaternion::Angle(camera().Rotation(), car().transform().Rotation());
    EXPECT_NEAR(after / remaining, 0.9f, 0.012f) << "step " << i;
    remaining = after;
  }
  EXPECT_GT(Quaternion::Angle(before, camera().Rotation()), 20.0f);
}

TEST_F(CameraTest, StopLeavesTheCameraWhereItIs) {
  Make(R"({"car": "Toreno", "startSpeed": 60, "steps": 400, "inputs": [{"from": 0, "to": 399, "gas": true}]})");
  controller->Begin(car(), Preference::Camera::Behind);
  for (int i = 0; i < 10; ++i) runner->StepOnce();
  controller->Stop();
  Vector3 kept = camera().Position();
  for (int i = 0; i < 10; ++i) runner->StepOnce();
  EXPECT_EQ(camera().Position(), kept);
}

TEST_F(CameraTest, MiniMapLooksStraightDownOverTheCarWithItsHeadingUp) {
  Make(kStanding);
  engine::GameObject& mapCamera = engine::GameObject::Create("Minimap Camera");
  MiniMap& map = engine::GameObject::Create("MiniMap").AddComponent<MiniMap>(&mapCamera.transform());
  car().Set(5.0f, 0.02f, 8.0f, -90.0f, 30.0f - 180.0f, 0.0f);
  map.Begin(car());
  runner->StepOnce();
  Vector3 body = CameraController::BodyBounds(car()).center;
  EXPECT_NEAR(mapCamera.transform().Position().x, body.x, 1e-4f);
  EXPECT_NEAR(mapCamera.transform().Position().z, body.z, 1e-4f);
  EXPECT_NEAR(mapCamera.transform().Position().y, body.y + MiniMap::height, 1e-4f);
  EXPECT_GT(Vector3::Dot(mapCamera.transform().Forward(), Vector3::Down()), 0.9999f);
  // The picture's up is the car's heading.
  Vector3 heading = car().transform().Forward();
  heading.y = 0.0f;
  EXPECT_GT(Vector3::Dot(mapCamera.transform().Up(), heading.Normalized()), 0.999f);
}

}  // namespace
}  // namespace vk::game
