#pragma once
// The driving model of the player's car: a component on the car's frame. Once per physics step it works
// out a signed speed along the car's forward axis (movement, km/h) and a yaw rate, then moves the rigid
// body with move-position and move-rotation; falling, resting on the wheels and contacts are left to
// the physics engine.
//
// Step order (Step): pedal bookkeeping; lights type reset and front direction; the wheels' ground test
// and wheel powers; the motor; the pedal actions (brake wins over gas); lights and engine sound; turn;
// ride; apply the value (drift, pivot, collision test, wheel roll, rotation, position); the step-end hook.
//
// The state is public and keeps its field names: the drift stages and the steering filters read and
// write it every step, and the save-state keys, the tools and the tests name each field.

#include <array>
#include <memory>
#include <string>

#include "engine/core/quaternion.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/scene/component.h"
#include "game/car/car_info.h"
#include "game/car/car_physics_property.h"
#include "game/car/car_stats.h"
#include "game/car/i_car_light.h"
#include "game/car/i_car_pedals_holder.h"
#include "game/car/i_steering_control.h"
#include "game/config/car_physics_constants.h"
#include "game/persistence/txt_fields.h"

namespace vk::engine {
class BoxCollider;
class RigidBody;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class ICarAudio;
class Motor;
class Wheel;
class DataWriter;
class Parser;

// The parts of the car skeleton the model drives (the garage's CarTemplate of the race scene, or a
// CarSkeleton built in code).
struct CarParts {
  engine::Transform* frame = nullptr;
  engine::RigidBody* rigidBody = nullptr;
  engine::BoxCollider* bodyCollider = nullptr;
  std::array<Wheel*, 4> wheels{};  // 0 and 1 front, 2 and 3 back
  engine::Transform* cameraPoint = nullptr;
  float wheelTrack = 0.0f;   // x of the last (rear right) wheel
  float pivot = 0.0f;        // the turning pivot's length along the car
};

enum class DriftType { None = 0, Simple = 1, Advanced = 2 };
const char* ToString(DriftType type);

class CarPhysics : public engine::Component, public CarPhysicsConstants, public ICarPedalsHolder {
 public:
  class Pedal {
   public:
    float value = 0.0f;       // this step's action: 1 gas or brake, -1 gas while reversing, 0 none
    float lastValue = 0.0f;
    float lastActionDuration = 0.0f;
    bool pressed = false;     // the driver's input
    float duration = 0.0f;    // seconds the action has stayed unchanged (one step behind)
    uint32_t pressNumber = 0; // actions begun

    // At the start of every step: the duration books, then value is cleared.
    void Clear();
    bool IsNew() const { return value != 0.0f && lastValue == 0.0f; }
    bool IsHold(float border) const { return pressed && duration >= border; }
    bool IsReleased(float border) const { return !pressed && duration >= border; }
    bool WasPressed(float border) const { return pressed || duration <= border; }

    VK_TXT_FIELDS(Pedal, value, lastValue, lastActionDuration, pressed, duration, pressNumber)
  };

  // A steering axis: duration counts how long the sign stayed, maxedDuration how long |value| > 0.95.
  class AxisData : public Pedal {
   public:
    int sign = 0;
    int lastSign = 0;
    float maxedDuration = 0.0f;

    float UnsignedValue() const { return value * static_cast<float>(sign); }
    // The axis update; it keeps the value.
    void Clear();
    void SetValue(float v) {
      value = v;
      Clear();
    }
    bool IsMaxedHold(float border) const { return pressed && maxedDuration >= border; }

    VK_TXT_FIELDS(AxisData, value, lastValue, lastActionDuration, pressed, duration, pressNumber, sign, lastSign,
                  maxedDuration)
  };

  // The mutable driving state, in save-state order.
  struct Data {
    int frontDirection = 0;
    float gasStrength = 1.0f;
    float disabledTurning = 0.0f;
    bool gasLocked = false;
    bool handBrake = false;
    double movement = 0.0;
    float wheelsAngle = 0.0f;
    double acceleration = 0.0;
    float maxSpeed = 0.0f;
    float brake = 0.0f;
    float speedBoost = 1.0f;
    Pedal brakePedal;
    Pedal gasPedal;
    AxisData wheelsAngleControl;
    AxisData wheelRotationControl;

    VK_TXT_FIELDS(Data, frontDirection, gasStrength, disabledTurning, gasLocked, handBrake, movement, wheelsAngle,
                  acceleration, maxSpeed, brake, speedBoost, brakePedal, gasPedal, wheelsAngleControl,
                  wheelRotationControl)
  };

  // The result of one step.
  class Value {
   public:
    struct Rotation {
      float value = 0.0f;  // degrees per second, never negative
      int direction = 0;   // +1 right, -1 left
    };
    struct Movement {
      engine::Vector3 direction;  // unit, world space
      double speed = 0.0;         // km/h, signed
    };

    void SetMovement(engine::Vector3 direction, double speed) { movement = {direction, speed}; }
    void SetRotation(float v, int direction) { rotation = {v, direction}; }
    void SetDirection(engine::Vector3 direction) { movement.direction = direction; }

    Rotation rotation;
    Movement movement;
  };

  struct Location {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };

  struct WheelsPower {
    float front = 0.0f;  // front wheels on the ground x 0.5
    float all = 0.0f;    // wheels on the ground x 0.25
  };

  // The point the car turns about: right x size.x x value.x + forward x size.y x value.y from the car.
  class Pivot {
   public:
    struct Data {
      engine::Vector3 lastDifference;
      engine::Vector2 value;  // x side -1, 0, +1; y front +1 or back -1
      engine::Vector3 lastX;
      engine::Vector3 lastZ;
    };

    Pivot() = default;
    Pivot(engine::Transform* frame, engine::Vector2 size);
    // The position change that keeps the pivot point in place since the last call.
    engine::Vector3 GetDifference();
    void SetX(float x);
    void SetZ(float z);

    engine::Transform* frame = nullptr;
    engine::Vector2 size;
    Data data;
  };

  struct Settings {
    DriftType driftType = DriftType::None;
  };

  struct RequiredComponent {
    ICarAudio* audio = nullptr;
    ICarLight* lights = nullptr;
  };

  // A ramp whose step grows from start to end: the oversteer's rotation progress.
  class SimpleIncreaser {
   public:
    using Data = SimpleIncreaserData;
    SimpleIncreaser() = default;
    explicit SimpleIncreaser(Data d) : data(d), speed(d.start) {}
    bool InitialState() const { return speed == data.start; }
    void ResetState() {
      speed = data.start;
      value = 0.0f;
    }
    float Increase();
    void SetValue(float v) {
      value = v;
      speed = data.start;
    }

    Data data;
    float speed = 0.0f;
    float value = 0.0f;
  };

  using Stats = CarStats;
  using Property = CarPhysicsProperty;
  using Assistance = SteeringAssistance;
  class Drift;
  class CollisionDetector;

  CarPhysics();
  ~CarPhysics() override;

  // --- set-up
  // Takes the skeleton's parts, audio and lights and the motor; resets the pedals; copies wheelbase,
  // stats and limits from `info` (upgrade: the owned level, 0 when none).
  void Begin(const CarParts& parts, RequiredComponent required, std::unique_ptr<Motor> motor);
  // Reads the "CarPhysics" resource from the data folder, builds the property and the drift model.
  void SetSettings(Settings settings);
  // The same with a property already read (tests, the live reload tool).
  void SetSettings(Settings settings, Property property);
  void SetProperty(Property property);
  // Switches the step on and releases the rigid body's constraints.
  void StartCar();
  bool Started() const { return started; }

  // --- per frame, from the input controller
  void PressGas(bool pressed);
  void PressBrake(bool pressed, bool handBrake);
  void RotateWheel(float value);

  // --- commands
  void LockGas(bool pressed);
  void SetGasPower(float power);
  void DisableGas() { SetGasPower(0.0f); }
  void EnableGas() { SetGasPower(1.0f); }
  void DisableTurning(int direction) { data.disabledTurning = static_cast<float>(direction); }
  void EnableTurning() { data.disabledTurning = 0.0f; }
  void SetPivotX(float x) { pivot.SetX(x); }
  void SetPivotZ(float z) { pivot.SetZ(z); }
  void SetControl(std::unique_ptr<ISteeringControl> filter);
  void OnCollsion(float strength);
  void OnFinish();
  void OnQuit();
  void ResetPedals();
  void ResetWheelsRotation();
  // The smaller of rotation.value and the wheel angle the car's own limits allow now.
  float LimitByDefaultWheelsRotation(const Value::Rotation& rotation);

  // --- the step
  void Step();

  // --- read-only properties
  float Speed() const { return static_cast<float>(data.movement); }
  float Velocity() const { return static_cast<float>(data.movement < 0 ? -data.movement : data.movement); }
  double SpeedRate() const { return data.maxSpeed != 0.0f ? data.movement / data.maxSpeed : 0.0; }
  bool Reversing() const { return data.movement < 0.0; }
  bool GasPressed() const override { return data.gasPedal.pressed; }
  bool BrakePressed() const { return data.brakePedal.pressed; }
  float GasPressedTime() const override { return data.gasPedal.pressed ? data.gasPedal.duration : 0.0f; }
  float WheelRotation() const { return data.wheelRotationControl.value; }
  float WheelsAngle() const { return data.wheelsAngle; }
  float WheelsDistance() const;
  float SpeedScale() const { return property ? property->speedScale : 1.0f; }
  float SpeedBoost() const { return data.speedBoost; }
  void SetSpeedBoost(float boost) { data.speedBoost = boost; }
  engine::Vector3 Position() const;
  engine::Quaternion Rotation() const;
  engine::Transform* CameraPoint() const { return cameraPoint; }
  const CarInfo& GetCarInfo() const { return info; }
  bool IsDrifting() const;
  bool IsLosingGrip() const;
  ISteeringControl* Control() const { return control.get(); }
  int WheelsOnGround() const;

  // --- save state (the developer's save and restore keys)
  void ToText(DataWriter& writer) const;
  void LoadFromText(Parser& parser);

  // --- state: the parts the car is wired to, then the per-step values (Data is what the save state keeps)
  engine::BoxCollider* collider = nullptr;
  ICarLight* carLight = nullptr;
  ICarAudio* carAudio = nullptr;
  engine::RigidBody* rigidBody = nullptr;
  engine::Transform* frame = nullptr;
  std::array<Wheel*, 4> wheels{};
  std::unique_ptr<ISteeringControl> control;
  ICarLight::Type lightsType = ICarLight::Type::None;
  WheelsPower wheelsPower;
  float wheelbase = 2.5f;
  std::unique_ptr<Motor> motor;
  Stats stats;
  Pivot pivot;
  std::unique_ptr<Property> property;
  Assistance assistance;
  std::unique_ptr<Drift> drift;
  Data data;
  float wheelRotationValue = 0.0f;
  std::unique_ptr<CollisionDetector> collisionDetector;
  Value value;
  Value oldValue;
  CarInfo::WheelsRotation wheelsRotation;

  CarInfo info;                 // the car selected for the race
  int upgrade = 0;              // the owned upgrade level in use
  engine::Transform* cameraPoint = nullptr;
  ICarLight::Type shownLightsType = ICarLight::Type::None;  // what the lamps were last set to

 protected:
  void FixedUpdate() override;
  // Step 11: runs last in every step.
  virtual void OnStepEnd() {}

 private:
  void Turn();
  void Ride();
  void ApplyValue();
  void Rotate(float angle);
  void CreateCollisionDetector();

  bool started = false;
};

}  // namespace vk::game
