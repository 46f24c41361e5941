/*
 * Keeps the list of enabled renderers that drawing walks through, and supplies the matrix and
 * bounds helpers that place geometry in the world.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"

namespace vk::engine {

const std::shared_ptr<Material>& Renderer::GetMaterial() const {
  // The getter returns a reference, so the empty case needs a null pointer that outlives the call.
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_[0] = std::move(material);
  }
}

void Renderer::OnEnable() { all_.push_back(this); }

void Renderer::OnDisable() { all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()); }

Bounds TransformBounds(const Bounds& local, const Matrix4x4& model) {
  // The box's centre moves; its extents become the sum of the absolute axis images.
  Bounds out;
  out.center = model.MultiplyPoint3x4(local.center);
  Vector3 e = local.extents;
  for (int row = 0; row < 3; ++row) {
    // A quarter turn about z takes extents (2, 1, 0) to (1, 2, 0); absolute values keep negative
    // axis parts from shrinking the box.
    float v = std::fabs(model.At(row, 0)) * e.x + std::fabs(model.At(row, 1)) * e.y + std::fabs(model.At(row, 2)) * e.z;
    if (row == 0) out.extents.x = v;
    if (row == 1) out.extents.y = v;
    if (row == 2) out.extents.z = v;
  }
  return out;
}

Matrix4x4 LocalToWorldMatrix(const Transform& transform) {
  const Transform* parent = transform.Parent();
  Matrix4x4 local = Matrix4x4::TRS(transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale());
  // The parent's matrix stands on the left, so a point passes through the local placement first
  // and then each ancestor up to the root.
  return parent != nullptr ? LocalToWorldMatrix(*parent) * local : local;
}

}  // namespace vk::engine
