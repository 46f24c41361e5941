/*
 * A capsule-shaped collider described by a radius, a full length and the local axis it runs along,
 * with overrides for its Bullet shape and local half sizes.
 */
#pragma once

#include "engine/physics/collider.h"

namespace vk::engine {

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Axis direction = Axis::Y)
      : radius_(radius), height_(height), direction_(direction) {}

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Full length from cap to cap; never less than the diameter.
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return direction_; }
  void SetDirection(Axis axis);

  BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const override;

 protected:
  Vector3 LocalExtents() const override;

 private:
  float radius_ = 0.5f;
  // With the default radius of 0.5 the caps take 1.0 of this, leaving a straight middle of 1.0.
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

}  // namespace vk::engine
