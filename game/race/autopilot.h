#pragma once
// A driver of its own: it follows a road's centreline with a lookahead (pure pursuit) steering, and
// holds a speed plan made once from the road ahead: in each bend no faster than the car's steering can
// turn at that speed, and before each bend slow enough to brake down in time. It never touches the
// handbrake, so it never starts a drift. It drives the headless races, tests and benchmarks.
//
// Per frame (Refresh): find the car's place along the line, steer toward the point one lookahead
// ahead, then gas, brake or roll so that the speed follows the plan. A car that stands still for two
// seconds backs off for a second with the steering turned the other way, then carries on.

#include <cstdint>
#include <vector>

#include "engine/core/vector3.h"
#include "game/input/i_control.h"

namespace vk::game {

class Car;

class Autopilot : public IControl {
 public:
  // The road in driving order: centre points and their widths in metres.
  struct Path {
    std::vector<engine::Vector3> points;
    std::vector<float> widths;
  };

  struct Settings {
    // Share of the car's steering capacity a bend may use; the rest is margin for the steering's lag.
    float turnMargin = 0.6f;
    // Share of the brake the plan counts on (slopes, lag, bumps).
    float brakeMargin = 0.5f;
    // Lookahead: metres plus seconds of travel.
    float lookaheadMetres = 4.0f;
    float lookaheadSeconds = 0.45f;
    // Metres over which the curvature of the line is measured on each side of a point.
    float curvatureWindow = 5.0f;
    // Speed never planned above this share of the car's top speed.
    float topSpeedShare = 0.95f;
  };

  Autopilot(const Car& car, Path path);
  Autopilot(const Car& car, Path path, Settings settings);

  // The driver's interface, read once per frame after Refresh.
  bool Assistance() const override { return true; }
  bool Gas() const override { return gas; }
  bool Brake() const override { return brake; }
  bool HandBrake() const override { return false; }
  float WheelRotation() const override { return wheelRotation; }
  void Refresh() override;

  // Where the car is: metres along the line, and metres off its centre (positive to the right).
  double Distance() const { return distance; }
  float Offset() const { return offset; }
  double Length() const { return cumulative.empty() ? 0.0 : cumulative.back(); }
  // The planned speed in km/h at a distance along the line.
  float PlannedSpeed(double along) const;
  const Path& GetPath() const { return path; }

  // Metres the car moves per physics step at `speed` km/h.
  static float MetresPerStep(const Car& car, float speed);
  // The widest steering angle the assisted filter allows at `speed` (degrees).
  static float MaxWheelsAngle(const Car& car, float speed);
  // Curvature (1/m) the car turns at `speed` with the wheels at `angle` degrees.
  static float Curvature(const Car& car, float speed, float angle);

 private:
  void Plan();
  void Locate();
  engine::Vector3 PointAt(double along) const;
  size_t IndexAt(double along) const;

  const Car* car;
  Path path;
  Settings settings;
  std::vector<double> cumulative;  // metres along the line at each point
  std::vector<float> plan;         // km/h at each point

  size_t segment = 0;  // the segment the car is on: points [segment, segment + 1]
  double distance = 0.0;
  float offset = 0.0f;
  bool gas = false;
  bool brake = false;
  float wheelRotation = 0.0f;
  int64_t stillSince = -1;    // physics step at which the car last stood still, -1 when moving
  int64_t reverseUntil = -1;  // physics step until which it backs off
  float reverseSteer = 0.0f;
  bool located = false;
};

}  // namespace vk::game
