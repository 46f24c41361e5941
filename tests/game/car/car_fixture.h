#pragma once
// A car on a flat (or tilted) plane, driven step by step: the scenario runner with inputs given here.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/scenario.h"

namespace vk::game::testing {

inline CarPhysics::Property ShippedProperty() {
  return CarPhysics::Property::FromResourceText(CarDataFolder::ReadResource("CarPhysics"));
}

class CarFixture : public ::testing::Test {
 protected:
  // `json` is a scenario text; the car starts at once.
  void Make(const std::string& json, std::optional<CarPhysics::Property> property = std::nullopt) {
    runner.reset();
    runner.emplace(Scenario::Parse(json), std::move(property));
  }
  Car& car() { return runner->GetCar(); }
  void Step(Scenario::Input input = {}, int times = 1) {
    for (int i = 0; i < times; ++i) runner->StepOnce(input);
  }
  static Scenario::Input Gas() { Scenario::Input i; i.gas = true; return i; }
  static Scenario::Input Brake() { Scenario::Input i; i.brake = true; return i; }
  static Scenario::Input Steer(float s, bool gas = false) { Scenario::Input i; i.steer = s; i.gas = gas; return i; }

  std::optional<ScenarioRunner> runner;
};

}  // namespace vk::game::testing
