#include "game/race/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/car/car.h"
#include "game/car/scenario.h"

namespace vk::game {
namespace {

using engine::Vector3;

// A flat winding road from the car's start along +Z: straights, a wide bend, a hairpin and an S.
Autopilot::Path WindingRoad() {
  Autopilot::Path path;
  Vector3 p(0.0f, 0.0f, 0.0f);
  float heading = 0.0f;  // radians, 0 along +Z, positive to the right
  auto add = [&] {
    path.points.push_back(p);
    path.widths.push_back(7.0f);
  };
  auto straight = [&](float metres) {
    for (float s = 0.0f; s < metres; s += 1.0f) {
      p = p + Vector3(std::sin(heading), 0.0f, std::cos(heading));
      add();
    }
  };
  auto bend = [&](float radius, float degrees) {  // positive degrees turn right
    float total = std::fabs(degrees) * 3.14159265f / 180.0f * radius;
    float turnPerMetre = (degrees > 0 ? 1.0f : -1.0f) / radius;
    for (float s = 0.0f; s < total; s += 1.0f) {
      heading += turnPerMetre;
      p = p + Vector3(std::sin(heading), 0.0f, std::cos(heading));
      add();
    }
  };
  add();
  straight(80.0f);
  bend(45.0f, 90.0f);
  straight(90.0f);
  bend(14.0f, -180.0f);  // a hairpin
  straight(120.0f);
  bend(25.0f, 60.0f);
  bend(25.0f, -60.0f);
  straight(60.0f);
  return path;
}

TEST(Autopilot, FollowsAWindingRoadToItsEndAndBrakesForTheHairpin) {
  ScenarioRunner runner(Scenario::Parse(R"({"car": "Toreno", "steps": 6000})"));
  Car& car = runner.GetCar();
  Autopilot pilot(car, WindingRoad());
  // The hairpin's apex: 80 + 70.7 + 90 m in, then half of its 44 m.
  const double apex = 80.0 + 45.0 * 3.14159265 / 2.0 + 90.0 + 22.0;
  float worstOffset = 0.0f, apexSpeed = 0.0f, topSpeed = 0.0f;
  int steps = 0;
  while (pilot.Distance() < pilot.Length() - 2.0 && steps < 5000) {
    pilot.Refresh();
    Scenario::Input input;
    input.gas = pilot.Gas();
    input.brake = pilot.Brake();
    input.steer = pilot.WheelRotation();
    runner.StepOnce(input);
    ++steps;
    worstOffset = std::max(worstOffset, std::fabs(pilot.Offset()));
    topSpeed = std::max(topSpeed, car.Speed());
    if (std::fabs(pilot.Distance() - apex) < 2.0) apexSpeed = car.Speed();
  }
  EXPECT_GE(pilot.Distance(), pilot.Length() - 2.0) << "stopped after " << steps << " steps";
  EXPECT_LT(worstOffset, 2.5f);  // the road is 7 m wide
  EXPECT_GT(topSpeed, 80.0f);
  EXPECT_GT(apexSpeed, 15.0f);
  EXPECT_LT(apexSpeed, pilot.PlannedSpeed(apex) + 5.0f);
  EXPECT_LT(apexSpeed, topSpeed * 0.6f);
}

TEST(Autopilot, PlanSlowsBeforeTightBendsAndNeverAskesMoreThanTheCarTurns) {
  ScenarioRunner runner(Scenario::Parse(R"({"car": "Toreno", "steps": 10})"));
  Car& car = runner.GetCar();
  Autopilot pilot(car, WindingRoad());
  // On the long first straight the plan is high; it has fallen before the wide bend starts.
  EXPECT_GT(pilot.PlannedSpeed(20.0), pilot.PlannedSpeed(79.0));
  float hairpin = pilot.PlannedSpeed(80.0 + 70.7 + 90.0 + 22.0);
  EXPECT_LT(hairpin, pilot.PlannedSpeed(80.0 + 35.0));  // tighter bend, lower speed
  // At the planned speed the car's steering turns tighter than the hairpin's radius of 14 m.
  float reach = Autopilot::Curvature(car, hairpin, Autopilot::MaxWheelsAngle(car, hairpin));
  EXPECT_GT(reach, 1.0f / 14.0f);
}

TEST(Autopilot, LineOfFewerThanTwoPointsIsRefused) {
  ScenarioRunner runner(Scenario::Parse(R"({"car": "Toreno", "steps": 10})"));
  EXPECT_THROW(Autopilot(runner.GetCar(), Autopilot::Path{{Vector3()}, {5.0f}}), std::invalid_argument);
}

}  // namespace
}  // namespace vk::game
