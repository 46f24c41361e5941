/*
 * Builds transform and projection matrices, multiplies and inverts them, and applies them to
 * points and directions. Builders write only the cells that differ from the identity a new
 * Matrix4x4 starts as, so an untouched bottom row stays 0, 0, 0, 1. Because points are columns,
 * the right-hand factor of a product acts first: projection * view * model takes a local point to
 * clip space. Every method returns a new value and leaves its operands unchanged.
 */
#include "engine/render/matrix4x4.h"

#include <cmath>

#include "engine/core/math_utils.h"

namespace vk::engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.At(0, 0) = s.x;
  r.At(1, 1) = s.y;
  r.At(2, 2) = s.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  // Columns are the images of the axes, so the matrix agrees with Quaternion * Vector3.
  Vector3 x = q * Vector3::Right();
  Vector3 y = q * Vector3::Up();
  Vector3 z = q * Vector3::Forward();
  Matrix4x4 r;
  // Each of these lines fills one column; the translation column and bottom row keep their
  // identity values.
  r.At(0, 0) = x.x; r.At(1, 0) = x.y; r.At(2, 0) = x.z;
  r.At(0, 1) = y.x; r.At(1, 1) = y.y; r.At(2, 1) = y.z;
  r.At(0, 2) = z.x; r.At(1, 2) = z.y; r.At(2, 2) = z.z;
  return r;
}

// Scaling the rotation's columns gives rotation * scale without a matrix product. With s = (2, 1,
// 1), a local step of 1 along x covers 2 units along the rotated x axis. Scaling rows instead
// would stretch along the parent's axes.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) *= s.x;
    r.At(row, 1) *= s.y;
    r.At(row, 2) *= s.z;
  }
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

// Needs a non-zero aspect and distinct near and far planes, since all of these end up in divisors.
// With near 1 and far 3 the depth row is 2z - 3 and w is z: z = 1 gives -1 / 1 = -1, and z = 3
// gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
  r.At(3, 2) = 1.0f;  // w = view depth
  // Clears the identity's 1, which would otherwise make w the depth plus one.
  r.At(3, 3) = 0.0f;
  return r;
}

// Maps each range linearly to [-1, 1] and leaves w at 1, so no perspective division is needed.
// With left 0 and right 10, x is scaled by 0.2 and shifted by -1: 0 goes to -1 and 10 goes to 1.
// The two ends of each range must differ.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
  Matrix4x4 r;
  r.At(0, 0) = 2.0f / (right - left);
  r.At(1, 1) = 2.0f / (top - bottom);
  r.At(2, 2) = 2.0f / (farPlane - nearPlane);
  r.At(0, 3) = -(right + left) / (right - left);
  r.At(1, 3) = -(top + bottom) / (top - bottom);
  r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      // Sums go into a separate result, so a matrix can be multiplied by itself.
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, col);
      r.At(row, col) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
          At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // A point with w = 0 has no finite image; dividing by 1 returns its undivided coordinates.
  float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Gives the same result as MultiplyPoint only when the bottom row is 0, 0, 0, 1. A perspective
// matrix needs MultiplyPoint, because its w varies with depth.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out the translation column, as directions have no position. Surface normals under
// non-uniform scale need the inverse transpose instead.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.At(row, col) = At(col, row);
  }
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion on the column-major array (the classic 4 x 4 inverse).
  const float* a = m;
  float inv[16];
  // inv receives the transposed cofactors, in the same column-major order as a; dividing them by
  // the determinant gives the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first column of the matrix times the first row of the cofactor result is the determinant,
  // so those terms are reused.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute: a uniform scale of 1e-11 has determinant 1e-33 and counts as singular.
  // Callers cannot tell this fallback from a real identity inverse.
  if (std::fabs(det) < 1e-30f) return Identity();
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace vk::engine
