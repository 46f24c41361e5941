#pragma once
// The physics property tree shared by every car: the "car" object of the "CarPhysics" resource, read
// with the game's own JSON reader. Every key is required; per-second values are stored per step
// (divided by 50) where the table of units says so. The records are declared here at namespace scope
// and named inside the classes that use them (CarPhysics::Property, Drift::LosingGrip::Property, ...).

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vk::game {

class JsonObject;

// A property text that is missing a key or holds a value that is not a number.
class CarPhysicsPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Multipliers on the assisted steering's ramps (CarPhysics::Assistance): wheel on the input ramp,
// wheels on the wheel ramp.
struct SteeringAssistance {
  float wheel = 1.0f;
  float wheels = 1.0f;
};

// A table from a speed in km/h to a share, interpolated between steps (LosingGrip::StepsHolder).
struct LosingGripStep {
  float threshold = 0.0f;
  float value = 0.0f;
};
struct LosingGripStepsHolder {
  float defaultValue = 0.0f;
  std::vector<LosingGripStep> steps;  // thresholds ascending

  float GetValue(float x) const;
};

// A ramp whose per-step increment grows from start to end by difference each step (SimpleIncreaser::Data).
struct SimpleIncreaserData {
  float difference = 0.0f;  // stored per step: the file's value times 0.02
  float start = 0.0f;
  float end = 0.0f;
};

void from_json(const nlohmann::json& j, SteeringAssistance& value);
void from_json(const nlohmann::json& j, LosingGripStep& value);
void from_json(const nlohmann::json& j, LosingGripStepsHolder& value);
void from_json(const nlohmann::json& j, SimpleIncreaserData& value);

// The losing-grip stage (LosingGrip::Property), for both drift variants.
struct LosingGripProperty {
  SteeringAssistance assistance;
  float wheelsRotationMultiplier = 1.0f;
  LosingGripStepsHolder sidePower;
  float cancelDriftTime = 0.0f;             // seconds
  float durationReducerMultiplier = 0.0f;   // build-up seconds lost per second
  float rotationDuration = 1.0f;            // seconds of build-up for full progress
  float minRotationSpeed = 0.0f;            // degrees per second
  float maxRotationSpeed = 0.0f;
  float normalRotationFadeOutDuration = 1.0f;  // seconds
  float losingSpeed = 0.0f;                 // share of the speed lost over the build-up

  LosingGripProperty() = default;
  explicit LosingGripProperty(const JsonObject& json);
};

// The simple drift's stage adds the full counter-steer time that ends it.
struct SimpleLosingGripProperty : LosingGripProperty {
  float maxedOutCounterTimeRequiredToCancelDrift = 0.0f;

  SimpleLosingGripProperty() = default;
  explicit SimpleLosingGripProperty(const JsonObject& json);
};

struct IntermediateStageProperty {
  SteeringAssistance assistance;
  float directionAngleSpeed = 0.0f;  // degrees per step (the file gives degrees per second)

  IntermediateStageProperty() = default;
  explicit IntermediateStageProperty(const JsonObject& json);
};

struct OversteerProperty {
  SteeringAssistance assistance;
  float z_x = 0.008f;
  float y_v = 0.2f;
  float w_multiplier = 1.0f;   // read; nothing depends on it
  float w_divisor = 5.0f;      // read; nothing depends on it
  float exitTime = 0.1f;
  float multiplierStart = 30.0f;   // read; nothing depends on it
  float multiplierBorder = 70.0f;  // the file's value plus multiplierStart; nothing depends on it
  float rotationSpeed = 25.0f;     // degrees per second at full rotation progress
  SimpleIncreaserData rotationSpeedIncreaser;
  SimpleIncreaserData rotationSpeedDecreaser;
  float gasPowerMultiplier = 1.0f;
  float wheelsGasPowerMultiplier = 0.0f;

  OversteerProperty() = default;
  explicit OversteerProperty(const JsonObject& json);
};

struct DriftSimpleProperty {
  SimpleLosingGripProperty losingGrip;
};

struct DriftAdvancedProperty {
  LosingGripProperty losingGrip;
  IntermediateStageProperty intermediateStage;
  OversteerProperty oversteer;
};

struct DriftProperty {
  DriftSimpleProperty simple;
  DriftAdvancedProperty advanced;

  DriftProperty() = default;
  explicit DriftProperty(const JsonObject& json);
};

// CarPhysics::Property.
struct CarPhysicsProperty {
  struct Ride {
    float accelerationReductionWhileTurning = 0.0f;  // share of the push lost at full wheel angle
  };

  DriftProperty drift;
  float airResistance = 0.0f;   // km/h lost per step with no pedal (the file gives km/h per second)
  float landSlopeBoost = 0.0f;  // km/h per step per unit of backward-axis height
  float speedScale = 1.0f;      // distance per step per km/h, with the divisor 125
  Ride ride;

  CarPhysicsProperty() = default;
  // Reads "drift", then "airResistance", "landSlopeBoost", "speedScale", then "ride". Throws
  // CarPhysicsPropertyError naming the key path ("car.drift.advanced.oversteer.exitTime").
  explicit CarPhysicsProperty(const JsonObject& car);
  // The "car" object of a whole resource text.
  static CarPhysicsProperty FromResourceText(const std::string& text);
};

}  // namespace vk::game
