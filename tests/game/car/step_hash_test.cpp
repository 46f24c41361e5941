// Bit-exact pins of the driving model: every step of the tuning scenarios is hashed (the body's pose and
// velocities, the driving state, the wheels, the drift, the motor) and compared with a hash recorded
// before the physics step was made cheaper. A different hash means the car drives differently, by as
// little as one bit of one float in one step.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

#include "engine/physics/rigid_body.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/car_collision_detector.h"
#include "game/car/car_physics_drift.h"
#include "game/car/motor.h"
#include "game/car/scenario.h"
#include "game/car/wheel.h"

namespace vk::game::testing {
namespace {

// FNV-1a over the raw bytes of each value.
class StepHash {
 public:
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  void Add(engine::Vector3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(engine::Quaternion q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(const CarPhysics::Pedal& p) {
    Add(p.value);
    Add(p.lastValue);
    Add(p.lastActionDuration);
    Add(p.pressed);
    Add(p.duration);
    Add(p.pressNumber);
  }
  void Add(const char* text) {
    for (const char* c = text ? text : "-"; *c != '\0'; ++c) Add(*c);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

void AddStep(StepHash& h, const Car& car) {
  h.Add(car.transform().Position());
  h.Add(car.transform().Rotation());
  h.Add(car.rigidBody->Velocity());
  h.Add(car.rigidBody->AngularVelocity());
  const CarPhysics::Data& d = car.data;
  h.Add(d.frontDirection);
  h.Add(d.gasStrength);
  h.Add(d.movement);
  h.Add(d.wheelsAngle);
  h.Add(d.speedBoost);
  h.Add(d.brakePedal);
  h.Add(d.gasPedal);
  h.Add(d.wheelsAngleControl);
  h.Add(d.wheelsAngleControl.maxedDuration);
  h.Add(d.wheelRotationControl);
  h.Add(d.wheelRotationControl.maxedDuration);
  h.Add(car.value.rotation.value);
  h.Add(car.value.rotation.direction);
  h.Add(car.value.movement.direction);
  h.Add(car.value.movement.speed);
  h.Add(car.collisionDetector->collisionStrength);
  h.Add(car.pivot.data.lastDifference);
  h.Add(car.pivot.data.value.x);
  h.Add(car.pivot.data.value.y);
  for (const Wheel* w : car.wheels) {
    h.Add(w->active);
    h.Add(w->model->LocalRotation());
    h.Add(w->modelContainer->LocalRotation());
  }
  h.Add(car.motor->gear);
  h.Add(car.motor->acceleration);
  h.Add(static_cast<int>(car.motor->sound.type));
  h.Add(car.motor->sound.progress);
  h.Add(car.drift ? car.drift->StageName() : nullptr);
  h.Add(car.drift ? car.drift->direction : 0);
  h.Add(car.assistance.wheel);
  h.Add(car.assistance.wheels);
}

uint64_t HashRun(const std::string& file) {
  const char* source = std::getenv("VK_SOURCE_DIR");
  std::filesystem::path dir = source ? std::filesystem::path(source) / "tests/game/car/scenarios"
                                     : std::filesystem::path("tests/game/car/scenarios");
  Scenario s = Scenario::Load(dir / file);
  ScenarioRunner runner(s);
  StepHash h;
  while (runner.NextStep() < s.steps) {
    runner.StepOnce();
    AddStep(h, runner.GetCar());
  }
  return h.Value();
}

TEST(StepHashTest, EveryStepOfTheTuningScenariosIsUnchanged) {
  struct Case {
    const char* file;
    uint64_t hash;  // recorded from the model before its step was optimised
  };
  const Case cases[] = {
      {"top_speed.json", 0xd4ef0db2ecbd042cull},        // 2,500 steps of full gas on the flat
      {"stop_from_100.json", 0x939aece9fcbff27full},    // braking to a stand
      {"drift_simple.json", 0xeaddf65b34eb3873ull},
      {"drift_advanced.json", 0x4f0ac0b1010d16c0ull},   // every stage of the advanced drift
      {"wall_head_on.json", 0xe35d9c3b4b8d43b7ull},     // the collision detector stops the car
      {"wall_scrape.json", 0xd2dea5c390085553ull},      // glancing hits, scraping contacts, braking, two walls
      {"slope_weave.json", 0x4e1bca35599cd7beull},      // 1,500 steps downhill: raw steering, two drifts, reversing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    uint64_t h = HashRun(c.file);
    EXPECT_EQ(h, c.hash) << std::hex << "0x" << h;
  }
}

}  // namespace
}  // namespace vk::game::testing
