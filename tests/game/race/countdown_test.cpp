/*
 * Drives the start countdown one frame at a time and checks its timing, camera shots, behaviour
 * under pause and end. Run shows the first scene at once; after that each Step advances it by one
 * physics step, and "Ready", "Set" and "Go" last fifty steps each. What happened is read from the
 * hooks, the camera's transform, Text or a weak handle.
 */
#include "game/race/countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::game {
namespace {

using engine::Quaternion;
using engine::Vector3;

class CountdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must equal the frame time in Step: one frame is then exactly one physics step, and the step
    // numbers in the tests hold.
    engine::Time::SetFixedDeltaTime(0.02f);
    car = &engine::GameObject::Create("Car").transform();
    // Away from the origin and turned, so a shot placed in world axes would miss its expected
    // position.
    car->SetPosition({10.0f, 2.0f, -4.0f});
    car->SetEulerAngles({0.0f, 30.0f, 0.0f});
    camera = &engine::GameObject::Create("Race Camera").transform();
    countdown = &engine::GameObject::Create("Countdown").AddComponent<Countdown>();
  }
  // Runs one physics step per frame and notes what happened in which step.
  void Step() {
    runtime.Frame(0.02f);
    ++step;
  }

  engine::Runtime runtime;
  engine::Transform* car = nullptr;
  engine::Transform* camera = nullptr;
  // Not to be used after the last step, when the countdown's object is destroyed.
  Countdown* countdown = nullptr;
  int step = 0;
};

TEST_F(CountdownTest, ThreeStepsOfFiftyPhysicsStepsWithSetAndGoActions) {
  std::vector<std::pair<int, std::string>> events;
  auto note = [&](std::string what) { events.emplace_back(step, std::move(what)); };
  Countdown::Hooks hooks;
  hooks.showText = [&](const std::string& text) { note(text); };
  hooks.playClip = [&](int clip) { note("clip " + std::to_string(clip)); };
  hooks.close = [&] { note("close"); };
  countdown->Run(*car, *camera, 1.0f, Countdown::MakeScenes([&] { note("OnSet"); }, [&] { note("OnEnd"); }), hooks);
  // Ten frames more than the 150 needed, so a late or repeated event would show up in the list.
  for (int i = 0; i < 160; ++i) Step();
  // `step` counts the frames already finished: "Set" comes inside the 50th frame, after 50 steps of "Ready".
  std::vector<std::pair<int, std::string>> expected = {
      {0, "Ready"}, {0, "clip 0"},                  //
      {49, "Set"}, {49, "OnSet"}, {49, "clip 1"},   //
      {99, "Go"}, {99, "OnEnd"}, {99, "clip 2"},    // the race starts under "Go"
      {149, "close"}};
  EXPECT_EQ(events, expected);
}

TEST_F(CountdownTest, ShotsArePlacedInTheCarsFrameScaledByTheDistanceMultiplier) {
  // The actions are null and the hooks empty: the countdown has to run without them.
  countdown->Run(*car, *camera, 1.5f, Countdown::MakeScenes(nullptr, nullptr), {});
  // With the factor 1.5 the offsets become 1.17 to the left, 1.155 up and 2.535 forward.
  Vector3 ready = car->Position() + (car->Right() * -0.78f + car->Up() * 0.77f + car->Forward() * 1.69f) * 1.5f;
  EXPECT_LT(Vector3::Distance(camera->Position(), ready), 1e-4f);
  // This is a world rotation: with the car turned by 30 degrees, a yaw of 180 is 150 relative to
  // the car.
  EXPECT_LT(Quaternion::Angle(camera->Rotation(), Quaternion::Euler(15.0f, 180.0f, 0.0f)), 0.01f);
  for (int i = 0; i < 51; ++i) Step();
  EXPECT_EQ(countdown->Text(), "Set");
  Vector3 set = car->Position() + (car->Right() * 0.73f + car->Up() * 0.37f + car->Forward() * 1.36f) * 1.5f;
  EXPECT_LT(Vector3::Distance(camera->Position(), set), 1e-4f);
  EXPECT_LT(Quaternion::Angle(camera->Rotation(), Quaternion::Euler(0.0f, 248.5f, 0.0f)), 0.01f);
  // "Go" has no shot: the camera stays on the "Set" shot.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(countdown->Text(), "Go");
  EXPECT_LT(Vector3::Distance(camera->Position(), set), 1e-4f);
}

TEST_F(CountdownTest, PausedTimeHoldsTheCountdown) {
  countdown->Run(*car, *camera, 1.0f, Countdown::MakeScenes(nullptr, nullptr), {});
  engine::Time::SetTimeScale(0.0f);
  // More frames than the whole countdown takes, yet it must not leave its first scene.
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_EQ(countdown->Text(), "Ready");
  // The time scale is shared by the process, so later tests would stand still without this.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CountdownTest, ItsObjectIsGoneAfterTheLastStep) {
  engine::WeakHandle<engine::GameObject> object = countdown->gameObject().Handle();
  countdown->Run(*car, *camera, 1.0f, Countdown::MakeScenes(nullptr, nullptr), {});
  // Two frames past the close in the 150th.
  for (int i = 0; i < 152; ++i) Step();
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace vk::game
