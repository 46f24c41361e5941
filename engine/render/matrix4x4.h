#pragma once
// A 4 x 4 matrix stored column by column (the layout OpenGL takes). Points are columns: p' = M * p.
// Projections follow the engine's left-handed view: the camera looks along +Z, +X right, +Y up, and
// clip depth runs from -1 at the near plane to +1 at the far plane.

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace vk::engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 Rotate(Quaternion q);
  // Translation * rotation * scale.
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
  // Vertical field of view in degrees.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  // Full projective transform with the division by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (ignores the bottom row).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Rotation and scale only.
  Vector3 MultiplyVector(Vector3 v) const;

  // The inverse; the identity when the matrix is singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
};

}  // namespace vk::engine
