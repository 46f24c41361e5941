#include "game/race/autopilot.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/math_utils.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"

namespace vk::game {

using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int64_t kStillSteps = 100;    // two seconds standing before backing off
constexpr int64_t kReverseSteps = 50;   // one second back
constexpr float kLowestPlan = 20.0f;    // km/h: never plan to crawl, the steering needs some speed

float Heading(Vector3 v) { return std::atan2(v.x, v.z); }  // 0 along +Z, positive toward +X (right)

float WrapAngle(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

Autopilot::Autopilot(const Car& c, Path p) : Autopilot(c, std::move(p), Settings{}) {}

Autopilot::Autopilot(const Car& c, Path p, Settings s) : car(&c), path(std::move(p)), settings(s) {
  if (path.points.size() < 2) throw std::invalid_argument("the autopilot needs a line of at least two points");
  if (path.widths.size() != path.points.size()) path.widths.assign(path.points.size(), 6.0f);
  if (settings.racingLine) path = RacingLine(path, settings.edgeMargin);
  cumulative.resize(path.points.size());
  cumulative[0] = 0.0;
  for (size_t i = 1; i < path.points.size(); ++i) {
    cumulative[i] = cumulative[i - 1] + Vector3::Distance(path.points[i - 1], path.points[i]);
  }
  Plan();
}

Autopilot::Path Autopilot::RacingLine(const Path& road, float margin) {
  const size_t n = road.points.size();
  if (n < 5) return road;
  // Across the road at each point, level (the camber does not move the line).
  std::vector<Vector3> across(n);
  std::vector<float> limit(n);
  for (size_t i = 0; i < n; ++i) {
    Vector3 t = road.points[std::min(i + 1, n - 1)] - road.points[i > 0 ? i - 1 : 0];
    float len = std::sqrt(t.x * t.x + t.z * t.z);
    across[i] = len > 0.0f ? Vector3(t.z / len, 0.0f, -t.x / len) : Vector3(1.0f, 0.0f, 0.0f);
    limit[i] = std::max(0.0f, road.widths[i] * 0.5f - margin);
  }
  // Least squared curvature by projected Gauss-Seidel on the lateral offsets: each point moves to
  // where its second differences vanish, (-L[i-2k] + 4 L[i-k] + 4 L[i+k] - L[i+2k]) / 6, kept inside
  // the road. Coarse spans first carry the line across long bends quickly; span 1 finishes it.
  std::vector<float> offset(n, 0.0f);
  auto at = [&](long i) {
    size_t k = static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1));
    return road.points[k] + across[k] * offset[k];
  };
  for (long span : {32L, 16L, 8L, 4L, 2L, 1L}) {
    const int rounds = span == 1 ? 120 : 60;
    for (int round = 0; round < rounds; ++round) {
      for (long i = 1; i + 1 < static_cast<long>(n); ++i) {
        Vector3 target = (at(i - span) * 4.0f + at(i + span) * 4.0f - at(i - 2 * span) - at(i + 2 * span)) * (1.0f / 6.0f);
        size_t k = static_cast<size_t>(i);
        float o = Vector3::Dot(target - road.points[k], across[k]);
        offset[k] = std::clamp(o, -limit[k], limit[k]);
      }
    }
  }
  Path line = road;
  for (size_t i = 1; i < n; ++i) line.points[i] = road.points[i] + across[i] * offset[i];
  return line;
}

float Autopilot::MetresPerStep(const Car& car, float speed) {
  // The step moves the body by half of speed / 125 x speedScale.
  return std::fabs(speed) / CarPhysics::unitToMeter * car.SpeedScale() * 0.5f;
}

float Autopilot::MaxWheelsAngle(const Car& car, float speed) {
  const auto& t = Car::speedTresholds;
  const auto& r = car.wheelsRotation;
  for (int i = 2; i >= 0; --i) {
    if (speed >= static_cast<float>(t[static_cast<size_t>(i)])) {
      float span = static_cast<float>(t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]);
      float k = engine::Mathf::Clamp01((speed - static_cast<float>(t[static_cast<size_t>(i)])) / span);
      return r[i] + (r[i + 1] - r[i]) * k;
    }
  }
  return r.max;
}

float Autopilot::Curvature(const Car& car, float speed, float angle) {
  float metres = MetresPerStep(car, speed);
  if (metres <= 1e-4f) return 1e3f;
  // Yaw per step: angle x 4 / wheelbase degrees per second over 50 steps, faded in below 10 units.
  float fade = engine::Mathf::Clamp01(std::fabs(speed) * car.SpeedScale() / 10.0f);
  float yaw = angle * 4.0f / car.wheelbase / CarPhysics::fps * fade;
  return yaw * kPi / 180.0f / metres;
}

void Autopilot::Plan() {
  const size_t n = path.points.size();
  // Curvature at each point: the change of heading across a window on both sides, over its length.
  std::vector<float> curvature(n, 0.0f);
  size_t back = 0, ahead = 0;
  for (size_t i = 0; i < n; ++i) {
    while (back < i && cumulative[i] - cumulative[back + 1] >= settings.curvatureWindow) ++back;
    while (ahead + 1 < n && cumulative[ahead] - cumulative[i] < settings.curvatureWindow) ++ahead;
    if (ahead <= back + 1) continue;
    size_t mid = std::clamp(i, back + 1, ahead - 1);
    Vector3 in = path.points[mid] - path.points[back];
    Vector3 out = path.points[ahead] - path.points[mid];
    float turn = std::fabs(WrapAngle(Heading(out) - Heading(in)));
    float length = static_cast<float>(cumulative[ahead] - cumulative[back]);
    if (length > 0.0f) curvature[i] = 2.0f * turn / length;
  }
  // The fastest speed whose steering capacity, with margin, still covers that curvature.
  float top = car->data.maxSpeed > 0.0f ? car->data.maxSpeed * settings.topSpeedShare : 150.0f;
  std::vector<float> capacity;  // curvature reachable at 0, 1, 2 ... km/h
  for (int v = 0; v <= static_cast<int>(top); ++v) {
    float speed = static_cast<float>(v);
    capacity.push_back(Curvature(*car, speed, MaxWheelsAngle(*car, speed)) * settings.turnMargin);
  }
  plan.assign(n, top);
  for (size_t i = 0; i < n; ++i) {
    int v = static_cast<int>(capacity.size()) - 1;
    while (v > 0 && capacity[static_cast<size_t>(v)] < curvature[i]) --v;
    plan[i] = std::max(kLowestPlan, std::min(top, static_cast<float>(v)));
  }
  // Braking ahead of each bend, backward: v^2 may fall by 2 x brake x 125 / (0.5 x speedScale) a metre.
  float brakeRate = std::max(0.05f, car->data.brake * settings.brakeMargin);
  float perMetre = 2.0f * brakeRate * CarPhysics::unitToMeter / (0.5f * car->SpeedScale());
  for (size_t i = n - 1; i-- > 0;) {
    float ds = static_cast<float>(cumulative[i + 1] - cumulative[i]);
    float reachable = std::sqrt(plan[i + 1] * plan[i + 1] + perMetre * ds);
    plan[i] = std::min(plan[i], reachable);
  }
}

size_t Autopilot::IndexAt(double along) const {
  auto it = std::upper_bound(cumulative.begin(), cumulative.end(), along);
  size_t i = it == cumulative.begin() ? 0 : static_cast<size_t>(it - cumulative.begin()) - 1;
  return std::min(i, cumulative.size() - 2);
}

Vector3 Autopilot::PointAt(double along) const {
  along = std::clamp(along, 0.0, Length());
  size_t i = IndexAt(along);
  double span = cumulative[i + 1] - cumulative[i];
  float t = span > 0.0 ? static_cast<float>((along - cumulative[i]) / span) : 0.0f;
  return Vector3::Lerp(path.points[i], path.points[i + 1], t);
}

float Autopilot::PlannedSpeed(double along) const {
  along = std::clamp(along, 0.0, Length());
  size_t i = IndexAt(along);
  double span = cumulative[i + 1] - cumulative[i];
  float t = span > 0.0 ? static_cast<float>((along - cumulative[i]) / span) : 0.0f;
  return plan[i] + (plan[i + 1] - plan[i]) * t;
}

void Autopilot::Locate() {
  Vector3 p = car->transform().Position();
  auto projectOn = [&](size_t i, float& t) {
    Vector3 a = path.points[i], b = path.points[i + 1];
    Vector3 ab = b - a;
    float len2 = Vector3::Dot(ab, ab);
    t = len2 > 0.0f ? engine::Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).SqrMagnitude();
  };
  const size_t segments = path.points.size() - 1;
  size_t from = 0, to = segments;
  if (located) {
    // The car moves at most a few metres a frame: search a little behind and a stretch ahead.
    from = segment > 8 ? segment - 8 : 0;
    to = std::min(segments, segment + 64);
  }
  float best = 1e30f, bestT = 0.0f;
  for (size_t i = from; i < to; ++i) {
    float t = 0.0f;
    float d = projectOn(i, t);
    if (d < best) {
      best = d;
      bestT = t;
      segment = i;
    }
  }
  located = true;
  Vector3 a = path.points[segment], b = path.points[segment + 1];
  distance = cumulative[segment] + (cumulative[segment + 1] - cumulative[segment]) * bestT;
  Vector3 along = b - a;
  Vector3 side = p - (a + along * bestT);
  float sign = along.z * side.x - along.x * side.z >= 0.0f ? 1.0f : -1.0f;  // right of the line is positive
  offset = sign * std::sqrt(side.x * side.x + side.z * side.z);
}

void Autopilot::Refresh() {
  Locate();
  float speed = car->Speed();
  float metres = MetresPerStep(*car, speed);
  float mps = metres * CarPhysics::fps;
  int64_t step = engine::Time::FixedStepCount();

  // Steering: pure pursuit toward the point one lookahead ahead.
  float lookahead = settings.lookaheadMetres + settings.lookaheadSeconds * mps;
  Vector3 position = car->transform().Position();
  Vector3 target = PointAt(distance + lookahead);
  Vector3 forward = car->transform().Forward();
  Vector3 toTarget = target - position;
  float alpha = WrapAngle(Heading(toTarget) - Heading(forward));
  float reach = std::max(1.0f, std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z));
  float wanted = 2.0f * std::sin(alpha) / reach;  // curvature to arrive at the target
  float steerSpeed = std::max(std::fabs(speed), 15.0f);
  float full = Curvature(*car, steerSpeed, MaxWheelsAngle(*car, steerSpeed));
  wheelRotation = engine::Mathf::Clamp(full > 0.0f ? wanted / full : 0.0f, -1.0f, 1.0f);

  // Speed: the plan a short reaction time ahead.
  float reaction = std::max(metres * 10.0f, 2.0f);
  float wantedSpeed = std::min(PlannedSpeed(distance), PlannedSpeed(distance + reaction));
  gas = speed < wantedSpeed - 1.0f;
  brake = speed > wantedSpeed + 2.0f && speed > 5.0f;

  // Stuck against something: back off for a moment with the steering the other way round.
  if (reverseUntil >= 0 && step < reverseUntil) {
    gas = false;
    brake = true;
    wheelRotation = reverseSteer;
    return;
  }
  reverseUntil = -1;
  if (std::fabs(speed) < 2.0f && car->Started()) {
    if (stillSince < 0) stillSince = step;
    if (step - stillSince >= kStillSteps) {
      reverseUntil = step + kReverseSteps;
      reverseSteer = wheelRotation > 0.0f ? -1.0f : 1.0f;
      stillSince = -1;
    }
  } else {
    stillSince = -1;
  }
}

}  // namespace vk::game
