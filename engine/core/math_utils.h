#pragma once
// Scalar helpers shared by the engine and the game. Angles are degrees unless a name says otherwise.

#include <algorithm>
#include <cmath>

namespace vk::engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

template <class T>
constexpr T Clamp(T value, T min, T max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
constexpr double Clamp01(double value) { return Clamp(value, 0.0, 1.0); }

// Interpolation with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr double Lerp(double a, double b, double t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Moves current toward target by at most maxDelta without overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

// value wrapped into [0, length).
inline float Repeat(float value, float length) {
  return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Angle wrapped into (-180, 180].
inline float NormalizeAngle(float angle) { return DeltaAngle(0.0f, angle); }

// Interpolates angles the short way round, t clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

}  // namespace vk::engine::Mathf
