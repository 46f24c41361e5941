/*
 * Builds the car physics property tree from JSON text, converting some per-second values to
 * per-step ones on the way. Constructors taking a JsonObject handle the nested objects, while
 * from_json overloads fill the small flat records. Reads in the constructors pass through At,
 * whose nested calls assemble the key path of an error from the inside out. The finished tree is
 * plain data; only the step table has a lookup of its own, GetValue.
 */
#include "game/car/car_physics_property.h"

#include <string_view>

#include "engine/core/math_utils.h"
#include "game/config/car_physics_constants.h"
#include "game/persistence/json_object.h"

namespace vk::game {
namespace {

// Adds the key path to the reader's errors as they travel up the tree.
template <class F>
auto At(std::string_view key, F&& read) {
  try {
    return read();
  } catch (const CarPhysicsPropertyError& e) {
    // This clause must precede the std::exception one, which would also match. A path from deeper
    // down is joined with a dot, a first failure with a colon, giving
    // CarPhysics.car.drift.advanced.oversteer.exitTime: and the reason.
    throw CarPhysicsPropertyError(std::string(key) + "." + e.what());
  } catch (const std::exception& e) {
    throw CarPhysicsPropertyError(std::string(key) + ": " + e.what());
  }
}

float Number(const JsonObject& json, std::string_view key) {
  return At(key, [&] { return json.GetFloat(key); });
}

// A nested record built from the member object of that name.
template <class T>
T Nested(const JsonObject& json, std::string_view key) {
  return At(key, [&] { return T(json.GetObject(key)); });
}

// For types filled by from_json; Nested serves those with a JsonObject constructor. Keys inside a
// record add nothing to the path, which stops at the record's own key.
template <class T>
T Record(const JsonObject& json, std::string_view key) {
  return At(key, [&] { return json.GetObject<T>(key); });
}

}  // namespace

void from_json(const nlohmann::json& j, SteeringAssistance& value) {
  j.at("wheel").get_to(value.wheel);
  j.at("wheels").get_to(value.wheels);
}

void from_json(const nlohmann::json& j, LosingGripStep& value) {
  j.at("threshold").get_to(value.threshold);
  j.at("value").get_to(value.value);
}

void from_json(const nlohmann::json& j, LosingGripStepsHolder& value) {
  j.at("defaultValue").get_to(value.defaultValue);
  value.steps = j.at("steps").get<std::vector<LosingGripStep>>();
  // Equal thresholds are rejected too, since GetValue divides by their difference. Tables with no
  // step or one step pass.
  for (size_t i = 1; i < value.steps.size(); ++i) {
    if (!(value.steps[i].threshold > value.steps[i - 1].threshold)) {
      throw CarPhysicsPropertyError("steps: thresholds must rise from step to step");
    }
  }
}

void from_json(const nlohmann::json& j, SimpleIncreaserData& value) {
  j.at("difference").get_to(value.difference);
  j.at("start").get_to(value.start);
  j.at("end").get_to(value.end);
}

// Searches from the highest pair down. With steps 40:0.2, 80:0.6 and 120:0.8, x 60 fails at 80,
// matches at 40, and t 0.5 gives 0.4. Below the first threshold, or with fewer than two steps, the
// default applies.
float LosingGripStepsHolder::GetValue(float x) const {
  if (steps.size() >= 2) {
    for (size_t i = steps.size() - 1; i-- > 0;) {
      if (x >= steps[i].threshold) {
        float span = steps[i + 1].threshold - steps[i].threshold;
        float t = span != 0.0f ? (x - steps[i].threshold) / span : 1.0f;
        return engine::Mathf::Lerp(steps[i].value, steps[i + 1].value, t);
      }
    }
  }
  return defaultValue;
}

// Times and rates stay per second here because LosingGrip::Advance multiplies by fixedDeltaTime
// itself.
LosingGripProperty::LosingGripProperty(const JsonObject& json)
    : assistance(Record<SteeringAssistance>(json, "assistance")),
      wheelsRotationMultiplier(Number(json, "wheelsRotationMultiplier")),
      sidePower(Record<LosingGripStepsHolder>(json, "sidePower")),
      cancelDriftTime(Number(json, "cancelDriftTime")),
      durationReducerMultiplier(Number(json, "durationReducerMultiplier")),
      rotationDuration(Number(json, "rotationDuration")),
      minRotationSpeed(Number(json, "minRotationSpeed")),
      maxRotationSpeed(Number(json, "maxRotationSpeed")),
      normalRotationFadeOutDuration(Number(json, "normalRotationFadeOutDuration")),
      losingSpeed(Number(json, "losingSpeed")) {}

// The base reads the shared keys from the same object, so the extra key sits beside them.
SimpleLosingGripProperty::SimpleLosingGripProperty(const JsonObject& json)
    : LosingGripProperty(json),
      maxedOutCounterTimeRequiredToCancelDrift(Number(json, "maxedOutCounterTimeRequiredToCancelDrift")) {}

// The stage applies this once per step with no time factor: 100 degrees per second become 2 at 50
// steps per second.
IntermediateStageProperty::IntermediateStageProperty(const JsonObject& json)
    : assistance(Record<SteeringAssistance>(json, "assistance")),
      directionAngleSpeed(Number(json, "directionAngleSpeed") / CarPhysicsConstants::fps) {}

OversteerProperty::OversteerProperty(const JsonObject& json) {
  assistance = Record<SteeringAssistance>(json, "assistance");
  z_x = Number(json, "z_x");
  y_v = Number(json, "y_v");
  w_multiplier = Number(json, "w_multiplier");
  w_divisor = Number(json, "w_divisor");
  exitTime = Number(json, "exitTime");
  multiplierStart = Number(json, "multiplierStart");
  // Needs multiplierStart from the line above: 40 in the file with a start of 30 gives 70.
  multiplierBorder = Number(json, "multiplierBorder") + multiplierStart;
  rotationSpeed = Number(json, "rotationSpeed");
  rotationSpeedIncreaser = Record<SimpleIncreaserData>(json, "rotationSpeedIncreaser");
  // Only difference is scaled, 0.5 becoming 0.01; start and end stay as read.
  rotationSpeedIncreaser.difference *= CarPhysicsConstants::fixedDeltaTime;
  rotationSpeedDecreaser = Record<SimpleIncreaserData>(json, "rotationSpeedDecreaser");
  rotationSpeedDecreaser.difference *= CarPhysicsConstants::fixedDeltaTime;
  gasPowerMultiplier = Number(json, "gasPowerMultiplier");
  wheelsGasPowerMultiplier = Number(json, "wheelsGasPowerMultiplier");
}

DriftProperty::DriftProperty(const JsonObject& json) {
  simple = At("simple", [&] {
    // Fetched inside the lambda so that a failure on the branch itself is also reported under its
    // key.
    JsonObject branch = json.GetObject("simple");
    return DriftSimpleProperty{Nested<SimpleLosingGripProperty>(branch, "losingGrip")};
  });
  advanced = At("advanced", [&] {
    JsonObject branch = json.GetObject("advanced");
    return DriftAdvancedProperty{Nested<LosingGripProperty>(branch, "losingGrip"),
                                 Nested<IntermediateStageProperty>(branch, "intermediateStage"),
                                 Nested<OversteerProperty>(branch, "oversteer")};
  });
}

CarPhysicsProperty::CarPhysicsProperty(const JsonObject& car) {
  drift = Nested<DriftProperty>(car, "drift");
  airResistance = Number(car, "airResistance") / CarPhysicsConstants::fps;
  landSlopeBoost = Number(car, "landSlopeBoost") / CarPhysicsConstants::fps;
  // Already a per-step factor, so unlike the two values above it is not divided.
  speedScale = Number(car, "speedScale");
  ride.accelerationReductionWhileTurning = At("ride", [&] {
    JsonObject branch = car.GetObject("ride");
    return Number(branch, "accelerationReductionWhileTurning");
  });
}

CarPhysicsProperty CarPhysicsProperty::FromResourceText(const std::string& text) {
  JsonObject resource = At("CarPhysics", [&] { return JsonObject(text); });
  return At("CarPhysics", [&] { return Nested<CarPhysicsProperty>(resource, "car"); });
}

}  // namespace vk::game
