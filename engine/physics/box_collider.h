/*
 * A box-shaped collider that stores unscaled edge lengths and reports half of them as its local
 * extents; scale comes in only when the Bullet shape is made.
 */
#pragma once

#include "engine/physics/collider.h"

namespace vk::engine {

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size) : size_(size) {}

  // Full edge lengths in the object's local space.
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);

  BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const override;

 protected:
  Vector3 LocalExtents() const override { return size_ * 0.5f; }

 private:
  Vector3 size_ = Vector3::One();
};

}  // namespace vk::engine
