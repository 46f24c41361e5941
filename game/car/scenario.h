#pragma once
// A scripted drive of one car, headless: the car on a tilted plane with optional walls ahead, fed with
// pedal and steering inputs per step. The `scenario` sub-command prints the state after chosen steps as
// one JSON object per line; tests drive the model through it.
//
// File format (every field but "car" optional):
//   {"car": "Toreno", "upgrade": 0, "route": "Downhill"|"Hillclimb", "drift": "None"|"Simple"|"Advanced",
//    "steering": "Assisted"|"Raw", "ground": {"slopeDegrees": 0, "walls": [{"distance": 20, "angleDegrees": 0}]},
//    "startSpeed": 0, "boost": true, "steps": 300,
//    "inputs": [{"from": 0, "to": 99, "gas": true, "brake": false, "handBrake": false, "steer": 0.0}],
//    "print": "all" | [step numbers]}
// A positive slope makes the car face downhill. Walls are vertical, across the path (angle 0) or turned
// by angleDegrees about the vertical, their near face `distance` metres ahead of the start.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/car/car_physics.h"

namespace vk::engine {
class Runtime;
class PhysicsWorld;
}  // namespace vk::engine

namespace vk::game {

class Car;
struct CarSkeleton;

// A scenario file that cannot be used; the message names the field.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Scenario {
  struct Input {
    int from = 0;
    int to = 0;  // inclusive
    bool gas = false;
    bool brake = false;
    bool handBrake = false;
    float steer = 0.0f;
  };
  struct Wall {
    float distance = 20.0f;
    float angleDegrees = 0.0f;
  };

  std::string car;
  int upgrade = 0;
  MapType route = MapType::Downhill;
  DriftType drift = DriftType::None;
  bool rawSteering = false;
  float slopeDegrees = 0.0f;
  std::vector<Wall> walls;
  double startSpeed = 0.0;
  bool boost = true;
  int steps = 300;
  std::vector<Input> inputs;
  bool printAll = true;
  std::vector<int> printSteps;

  static Scenario FromJson(const nlohmann::json& json);
  static Scenario Parse(const std::string& text);
  static Scenario Load(const std::filesystem::path& file);

  // The input in force at a step: the last listed range holding it, else everything released.
  Input InputAt(int step) const;
  bool Prints(int step) const;
};

class ScenarioRunner {
 public:
  // Builds the world and the car from the data folder; `property` replaces the shipped tuning. `audio`, when
  // given, makes the car's audio once the world exists (the car plays into it).
  explicit ScenarioRunner(const Scenario& scenario, std::optional<CarPhysics::Property> property = std::nullopt,
                          const std::function<ICarAudio*()>& audio = {});
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // Feeds this step's input and runs one physics step; returns the step number just run.
  int StepOnce();
  // Runs one physics step with `input` instead of the scenario's.
  int StepOnce(const Scenario::Input& input);
  // Runs every remaining step, handing the printed states to `print`.
  void Run(const std::function<void(const nlohmann::json&)>& print);
  // The state after the last step, as the sub-command prints it.
  nlohmann::json State() const;

  Car& GetCar() const;
  engine::PhysicsWorld& World() const;
  int NextStep() const { return nextStep; }
  // Metres the car's frame has travelled since the start, along its path.
  double Distance() const { return distance; }

 private:
  Scenario scenario;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> world;
  std::unique_ptr<CarSkeleton> skeleton;
  int nextStep = 0;
  double distance = 0.0;
  engine::Vector3 lastPosition;
};

}  // namespace vk::game
