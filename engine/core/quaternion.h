#pragma once
// Unit quaternions (x, y, z, w). Euler angles are degrees applied roll about Z first, then pitch about X,
// then yaw about Y: Euler(p, y, r) == AngleAxis(y, Up) * AngleAxis(p, Right) * AngleAxis(r, Forward).
// A positive yaw turns +Z toward +X (to the right); a positive pitch lowers the nose.

#include "engine/core/vector3.h"

namespace vk::engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // pitch about X, yaw about Y, roll about Z, degrees.
  static Quaternion Euler(float pitch, float yaw, float roll);
  static Quaternion Euler(Vector3 angles) { return Euler(angles.x, angles.y, angles.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  // Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  Quaternion Normalized() const;
  // Euler angles in degrees, each in [0, 360), in the order (pitch, yaw, roll).
  Vector3 EulerAngles() const;

  constexpr Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace vk::engine
