/*
 * Ties a collider's life and settings to the physics world. Enabling adds it to the world if one
 * exists; disabling or destroying it removes it. Setters only raise dirty flags and leave the
 * rebuild to the world, while pose and bounds are worked out from the transform on each call.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

Collider::~Collider() { Detach(); }

void Collider::Detach() {
  if (world_ != nullptr) world_->Remove(*this);
}

void Collider::Reattach() {
  Detach();
  if (IsActiveAndEnabled()) {
    if (PhysicsWorld* world = PhysicsWorld::TryInstance()) world->Add(*this);
  }
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_ == nullptr) return;
  shapeDirty_ = true;
  world_->structureDirty_ = true;
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::TryInstance()) world->Add(*this);
}

void Collider::OnDisable() { Detach(); }

// ChainUnchanged compares this stamp with the stored transform's current one, so both are set
// together.
void Collider::RecordChain() {
  chainTransform_ = &transform();
  chainStamp_ = chainTransform_->ChangeStamp();
}

Vector3 Collider::ShapeWorldPosition() const { return transform().TransformPoint(center_); }

Quaternion Collider::ShapeWorldRotation() const { return transform().Rotation(); }

Bounds Collider::GetBounds() const {
  Vector3 scale = transform().LossyScale();
  Vector3 e = LocalExtents();
  // A mirroring scale is negative but a half size must not be, so -2 counts as 2.
  e = {e.x * std::fabs(scale.x), e.y * std::fabs(scale.y), e.z * std::fabs(scale.z)};
  Quaternion q = ShapeWorldRotation();
  // For example, half sizes (3, 1, 1) turned 90 degrees about up become (1, 1, 3).
  Vector3 ax = q * Vector3::Right(), ay = q * Vector3::Up(), az = q * Vector3::Forward();
  // The world box of a rotated box: each world half size is the sum of the projected local half sizes.
  Vector3 world{std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
                std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
                std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
  Vector3 c = LocalBoundsCenter();
  // The scale keeps its sign here, so mirroring moves an off-centre middle to the other side.
  Vector3 centre = ShapeWorldPosition() + q * Vector3(c.x * scale.x, c.y * scale.y, c.z * scale.z);
  return Bounds{centre, world};
}

}  // namespace vk::engine
