/*
 * Supplies the three-component float vector used for positions, directions and scales, with its
 * arithmetic and geometric helpers. Vectors are passed by value, and the helpers return new ones.
 * Those that divide by a length first test for one near zero and return a defined result, so
 * callers can pass degenerate input.
 */
#pragma once
// World vectors: +X right, +Y up, +Z forward, metres.

#include <cmath>

#include "engine/core/math_utils.h"

namespace vk::engine {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    // Lengths up to 1e-5 give exactly zero, which lets callers detect a failed normalisation by
    // comparing SqrMagnitude with 0. (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // With +X right, +Y up and +Z forward: Cross(Up, Forward) == Right.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.SqrMagnitude();
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) is 6 / 4 = 1.5 times the normal, or (3, 0, 0).
    return sq < 1e-12f ? Zero() : onNormal * (Dot(v, onNormal) / sq);
  }
  // Removes the part along the normal; a zero normal leaves v unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  // Unsigned angle in degrees between two directions.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Signed angle from `from` to `to` about `axis`; positive turns clockwise seen from +axis looking down,
  // so about +Y a positive angle is a turn to the right.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // From Forward to Right the cross product is Up, so about Up the result is +90. A zero dot
    // product keeps the angle positive.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning target itself makes arrival exact and avoids dividing by a zero distance.
    if (m <= maxDelta || m < 1e-12f) return target;
    return current + d * (maxDelta / m);
  }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Compares exactly, without tolerance, so computed values that differ by rounding are unequal.
  constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace vk::engine
