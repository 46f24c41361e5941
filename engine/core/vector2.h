/*
 * Two-component float vector passed by value, with arithmetic that is mostly constexpr; only what
 * needs a square root is left to run time. Distance and Normalized both go through Magnitude,
 * while SqrMagnitude skips the root and suits comparing lengths.
 */
#pragma once

#include <cmath>

#include "engine/core/math_utils.h"

namespace vk::engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Lengths of 1e-5 or less give Zero instead of a division by almost nothing, so callers can't
  // count on a unit result. (3, 4) has length 5 and gives (0.6, 0.8).
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2(x / m, y / m) : Zero();
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
  // t is clamped first, so the result never runs past an end: from (0, 0) to (10, 20), t = 0.25
  // gives (2.5, 5) and t = 3 gives b.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison of both floats, with no tolerance.
  constexpr bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace vk::engine
