#pragma once

#include "engine/physics/collider.h"

namespace vk::engine {

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius) : radius_(radius) {}

  float Radius() const { return radius_; }
  void SetRadius(float radius);

  // A sphere stays round: the largest axis of the scale sizes it.
  BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const override;

 protected:
  Vector3 LocalExtents() const override { return {radius_, radius_, radius_}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace vk::engine
