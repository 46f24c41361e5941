#pragma once
// A driver of its own. It plans a racing line inside the road's width once (the line of least
// curvature: in from the outside, the apex on the inside, out to the outside again) and follows it
// with a lookahead (pure pursuit) steering, holding a speed plan made from the line ahead: in each
// bend no faster than the car's steering can turn at that speed, and before each bend braking as late
// as the car's brake allows. It never touches the handbrake, so it never starts a drift: taps of the
// handbrake where a bend asks more than the steering gives were tried (at 0.9 to 1.4 of its capacity,
// for 2 to 12 steps) and every variant lost time or put the car into the barrier. So was a held drift
// of the simple model: bends planned at the speed the drift's yaw rate (20 to 60 degrees a second)
// turns them, the handbrake pulled 0.3 to 0.9 s ahead, the yaw steered through the build-up so that
// the direction of travel follows the line. The slowest bends of these roads take 63 to 96 km/h, and
// there the drift's first half second turns the nose but not the path (the tail slides out by up to
// 37 degrees) and its end swings the path in by as much at once: every section tried ran wide and was
// slower or ended in the barrier. A drift would pay only in hairpins, which these roads do not have. With
// `racingLine` off it keeps to the centreline, as the plain driver did. It drives the headless races,
// the built-in ghosts that set the medal times, tests and benchmarks.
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
    // Drive the racing line (else the centreline), keeping the car's centre this far from the edges.
    bool racingLine = true;
    float edgeMargin = 1.3f;
    // Share of the car's steering capacity a bend may use. The racing line's bends are smooth enough
    // to take at the full capacity; the centreline needs a margin (0.6) for its corners.
    float turnMargin = 1.0f;
    // Share of the brake the plan counts on (slopes, lag, bumps). At 0.9 every section of every map is
    // braked for in time; at 1.0 a steep downhill bend now and then is overshot into the barrier.
    float brakeMargin = 0.9f;
    // Lookahead: metres plus seconds of travel. A longer one cuts the inside of a bend by about
    // lookahead squared times curvature over eight, off the line and past the road's edge.
    float lookaheadMetres = 4.0f;
    float lookaheadSeconds = 0.25f;
    // Metres over which the curvature of the line is measured on each side of a point.
    float curvatureWindow = 5.0f;
    // Speed never planned above this share of the car's top speed.
    float topSpeedShare = 0.95f;

    // The plain driver: the centreline, with margins for its corners.
    static Settings Centreline() {
      Settings s;
      s.racingLine = false;
      s.turnMargin = 0.6f;
      s.brakeMargin = 0.5f;
      return s;
    }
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

  // The line of least curvature through `road` whose points stay `margin` metres inside its edges;
  // it starts on the road's centre, where the car stands.
  static Path RacingLine(const Path& road, float margin);

  // Where the car is: metres along the line it drives, and metres off it (positive to the right).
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
