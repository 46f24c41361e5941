// The racing line the autopilot plans inside the road, and what it gains over the centreline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/car/car.h"
#include "game/car/scenario.h"
#include "game/race/autopilot.h"

namespace vk::game {
namespace {

using engine::Vector3;

constexpr float kWidth = 7.0f;

// A flat road from the origin along +Z, a point a metre: straights and bends (positive degrees turn
// right). `apexes` gets the index of each bend's middle.
struct Road {
  Autopilot::Path path;
  std::vector<size_t> apexes;
  Vector3 p{0.0f, 0.0f, 0.0f};
  float heading = 0.0f;
  Road() { Add(); }
  void Add() {
    path.points.push_back(p);
    path.widths.push_back(kWidth);
  }
  Road& Straight(float metres) {
    for (float s = 0.0f; s < metres; s += 1.0f) {
      p = p + Vector3(std::sin(heading), 0.0f, std::cos(heading));
      Add();
    }
    return *this;
  }
  Road& Bend(float radius, float degrees) {
    float total = std::fabs(degrees) * 3.14159265f / 180.0f * radius;
    size_t first = path.points.size();
    for (float s = 0.0f; s < total; s += 1.0f) {
      heading += (degrees > 0 ? 1.0f : -1.0f) / radius;
      p = p + Vector3(std::sin(heading), 0.0f, std::cos(heading));
      Add();
    }
    apexes.push_back((first + path.points.size()) / 2);
    return *this;
  }
};

// Metres to the right of the road's centre at point i.
float Side(const Autopilot::Path& road, const Autopilot::Path& line, size_t i) {
  Vector3 t = road.points[std::min(i + 1, road.points.size() - 1)] - road.points[i - 1];
  Vector3 right = Vector3(t.z, 0.0f, -t.x) * (1.0f / std::sqrt(t.x * t.x + t.z * t.z));
  return Vector3::Dot(line.points[i] - road.points[i], right);
}

TEST(RacingLine, ComesFromTheOutsideToTheApexOnTheInsideAndStaysOnTheRoad) {
  Road road;
  road.Straight(80.0f).Bend(30.0f, 90.0f).Straight(80.0f).Bend(25.0f, -120.0f).Straight(80.0f);
  const float margin = 1.3f, limit = kWidth * 0.5f - margin;
  Autopilot::Path line = Autopilot::RacingLine(road.path, margin);
  ASSERT_EQ(line.points.size(), road.path.points.size());
  EXPECT_EQ(line.points.front(), road.path.points.front());  // where the car stands
  for (size_t i = 1; i + 1 < line.points.size(); ++i) EXPECT_LE(std::fabs(Side(road.path, line, i)), limit + 1e-3f) << i;
  // Right-hand bend: the apex on the right, the entry from the left; the left-hander the other way.
  const size_t right = road.apexes[0], left = road.apexes[1];
  EXPECT_GT(Side(road.path, line, right), limit * 0.8f);
  EXPECT_LT(Side(road.path, line, right - 40), -limit * 0.5f);
  EXPECT_LT(Side(road.path, line, left), -limit * 0.8f);
  EXPECT_GT(Side(road.path, line, left + 40), limit * 0.5f);
}

// Drives the road on flat ground and gives the physics steps to its end.
int StepsToTheEnd(const Autopilot::Path& road, Autopilot::Settings settings, float& worstSide) {
  ScenarioRunner runner(Scenario::Parse(R"({"car": "Toreno", "steps": 8000})"));
  Autopilot pilot(runner.GetCar(), road, settings);
  Autopilot centre(runner.GetCar(), road, Autopilot::Settings::Centreline());  // measures against the road
  int steps = 0;
  worstSide = 0.0f;
  while (pilot.Distance() < pilot.Length() - 2.0 && steps < 8000) {
    pilot.Refresh();
    centre.Refresh();
    worstSide = std::max(worstSide, std::fabs(centre.Offset()));
    runner.StepOnce({.gas = pilot.Gas(), .brake = pilot.Brake(), .steer = pilot.WheelRotation()});
    ++steps;
  }
  return steps;
}

TEST(RacingLine, IsFasterThanTheCentrelineWithTheCarOnTheRoad) {
  Road road;
  road.Straight(60.0f).Bend(40.0f, 90.0f).Straight(50.0f).Bend(14.0f, -180.0f).Straight(70.0f).Bend(22.0f, 70.0f)
      .Bend(22.0f, -70.0f).Straight(60.0f);
  float centreSide = 0.0f, lineSide = 0.0f;
  int centre = StepsToTheEnd(road.path, Autopilot::Settings::Centreline(), centreSide);
  int line = StepsToTheEnd(road.path, Autopilot::Settings{}, lineSide);
  ASSERT_LT(centre, 8000);
  ASSERT_LT(line, 8000);
  EXPECT_LT(line, centre * 0.92) << "racing line " << line << " steps, centreline " << centre;
  // The car's body (1.7 m wide) stays on the 7 m road.
  EXPECT_LT(lineSide, kWidth * 0.5f - 0.85f);
}

}  // namespace
}  // namespace vk::game
