// The primitive colliders: their settings and the Bullet shapes made from them.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

namespace vk::engine {
namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

void BoxCollider::SetSize(Vector3 size) {
  size_ = Abs(size);
  ShapeChanged();
}

BulletPtr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) const {
  // Bullet wants positive half extents, and a mirrored scale is negative: size (2, 1, 4) at scale
  // (1, -2, 1) gives (1, 1, 2).
  Vector3 half = Vector3::Scale(size_ * 0.5f, Abs(scale));
  // Bullet keeps its margin inside the box, so a thin box needs a margin no thicker than itself.
  auto shape = BulletPtr<btCollisionShape>(new btBoxShape(btVector3(half.x, half.y, half.z)));
  float smallest = std::min({half.x, half.y, half.z});
  // 0.04 is Bullet's default margin. A smallest half extent of 0.01 gets 0.005, and a flat box
  // with 0 still gets 0.001.
  if (smallest < 0.04f) shape->setMargin(std::max(smallest * 0.5f, 0.001f));
  return shape;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  ShapeChanged();
}

BulletPtr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) const {
  Vector3 s = Abs(scale);
  // Radius 0.5 at scale (1, 3, 2) gives 1.5.
  return BulletPtr<btCollisionShape>(new btSphereShape(radius_ * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::fabs(height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  direction_ = axis;
  ShapeChanged();
}

Vector3 CapsuleCollider::LocalExtents() const {
  // Height includes both caps, so it cannot be less than the diameter: height 1 with radius 0.8
  // counts as a half length of 0.8, a sphere.
  float half = std::max(height_ * 0.5f, radius_);
  switch (direction_) {
    case Axis::X: return {half, radius_, radius_};
    case Axis::Z: return {radius_, radius_, half};
    case Axis::Y: break;
  }
  return {radius_, half, radius_};
}

// The scale along the axis stretches the height, and the larger of the other two sizes the radius,
// since the cross-section must stay round. For axis Y, radius 0.5, height 2 and scale (1, 3, 2), r
// is 1 and the straight part is 6 - 2 = 4. When the caps use up the whole height, the straight
// part is 0 and a sphere remains.
BulletPtr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) const {
  Vector3 s = Abs(scale);
  float along = direction_ == Axis::X ? s.x : (direction_ == Axis::Y ? s.y : s.z);
  float across = direction_ == Axis::X ? std::max(s.y, s.z) : (direction_ == Axis::Y ? std::max(s.x, s.z) : std::max(s.x, s.y));
  float r = radius_ * across;
  // Bullet's height is the straight part between the two caps.
  float straight = std::max(height_ * along - 2.0f * r, 0.0f);
  switch (direction_) {
    case Axis::X: return BulletPtr<btCollisionShape>(new btCapsuleShapeX(r, straight));
    case Axis::Z: return BulletPtr<btCollisionShape>(new btCapsuleShapeZ(r, straight));
    case Axis::Y: break;
  }
  // Bullet's plain capsule already runs along Y.
  return BulletPtr<btCollisionShape>(new btCapsuleShape(r, straight));
}

}  // namespace vk::engine
