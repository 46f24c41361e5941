#pragma once
// Colliders give a game object a shape for the physics world. A collider under a RigidBody (on its own
// object or an ancestor's, the nearest one) becomes one child of that body's compound shape; any other
// collider is static scenery. A trigger collider takes part in no collision response: it only reports
// overlaps (ITriggerListener) and is never hit by ray casts.
//
// Shape settings change through setters so the world can rebuild what changed before the next step.

#include <array>
#include <memory>

#include "engine/core/quaternion.h"
#include "engine/physics/bullet_deleter.h"
#include "engine/physics/contact_listeners.h"
#include "engine/core/vector3.h"
#include "engine/physics/bounds.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

class btCollisionShape;
class btCollisionObject;

namespace vk::engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Offset of the shape's centre in the object's local space.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  // World-space box around the shape as it is placed now.
  Bounds GetBounds() const;
  // The body this collider is a part of; nullptr for static scenery and triggers.
  RigidBody* AttachedRigidBody() const { return attachedBody_; }

  // --- used by the physics world ---
  // A new Bullet shape of this collider at `scale` (the object's lossy scale), centred on its own origin.
  virtual BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const = 0;
  // Concave shapes can only be static scenery.
  virtual bool IsStaticOnly() const { return false; }
  // Where the shape sits in the world: the object's pose with the centre offset applied.
  Vector3 ShapeWorldPosition() const;
  Quaternion ShapeWorldRotation() const;

 protected:
  Collider() = default;
  // Copies the settings only; the copy joins a world when it is enabled.
  Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

  // Half sizes of the shape around its centre in local space, before rotation and scale.
  virtual Vector3 LocalExtents() const = 0;
  // Middle of those half sizes relative to the shape's origin (not zero for meshes).
  virtual Vector3 LocalBoundsCenter() const { return Vector3::Zero(); }
  // Leaves the world now (derived classes whose shape data dies first call it from their destructor).
  void Detach();
  // Leaves the world and joins it again if active (for settings whose old shape data is about to go).
  void Reattach();
  // A shape setting changed: rebuild before the next use.
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class RigidBody;

  // While the transform's change stamp is the one the world last took, no local pose up the parent chain
  // has changed, neither has the shape's world pose, and the world need not work it out again.
  bool ChainUnchanged() const { return chainStamp_ != 0 && chainTransform_->ChangeStamp() == chainStamp_; }
  void RecordChain();

  bool isTrigger_ = false;
  Vector3 center_;

  // Runtime state, owned here and registered with the world.
  PhysicsWorld* world_ = nullptr;
  RigidBody* attachedBody_ = nullptr;
  BulletPtr<btCollisionShape> shape_;
  BulletPtr<btCollisionObject> object_;  // static or trigger colliders only
  Vector3 syncedPosition_;
  Quaternion syncedRotation_;
  Vector3 syncedScale_ = Vector3::One();
  bool shapeDirty_ = true;
  uint64_t chainStamp_ = 0;  // 0: not recorded
  const Transform* chainTransform_ = nullptr;  // the object's, kept with the stamp (asked every step)
  ContactListeners listeners_;  // used while the collider is not part of a body
};

}  // namespace vk::engine
