#pragma once
// A simulated body. Its shape is the compound of the colliders on its object and on descendants that
// have no body of their own. The body's pose is written back to the object after every simulation step;
// a pose set on the object's transform from outside is picked up before the next step.
//
// MovePosition and MoveRotation take effect at the start of the next simulation step (they teleport the
// body there, keeping its velocities); Position and Rotation read the pose the body has now.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/physics/bullet_deleter.h"
#include "engine/physics/contact_listeners.h"
#include "engine/core/vector3.h"
#include "engine/scene/component.h"

class btRigidBody;
class btCompoundShape;
class btMotionState;

namespace vk::engine {

class Collider;
class PhysicsWorld;

class RigidBody : public Behaviour<RigidBody> {
 public:
  // Bit flags, combinable.
  enum Constraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  RigidBody() = default;
  explicit RigidBody(float mass) : mass_(mass) {}
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  // In the object's local space. Automatic until set: the middle of the compound's bounds.
  Vector3 CenterOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  uint32_t GetConstraints() const { return constraints_; }
  // Freezing an axis also stops the motion along or about it.
  void SetConstraints(uint32_t constraints);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body is moved only by MovePosition/MoveRotation and pushes dynamic ones.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);

  Vector3 Position() const;
  Quaternion Rotation() const;
  // Teleports at once (object and body).
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  // Metres per second; radians per second about each world axis.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 radiansPerSecond);
  void AddForce(Vector3 force);

  // The colliders that make up the shape now, in compound child order.
  const std::vector<Collider*>& Colliders() const { return colliders_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // Builds the Bullet body now if it is still waiting for the world's next sync.
  void EnsureBody() const;
  // The body needs its compound rebuilt before the next use.
  void MarkShapeDirty();
  void ApplyConstraints();
  void ApplyMassProperties();

  float mass_ = 1.0f;
  Vector3 centerOfMass_;
  bool centerOfMassSet_ = false;
  uint32_t constraints_ = None;
  bool useGravity_ = true;
  bool isKinematic_ = false;

  // Runtime state.
  PhysicsWorld* world_ = nullptr;
  BulletPtr<btCompoundShape> compound_;
  BulletPtr<btRigidBody> body_;
  std::vector<Collider*> colliders_;
  bool shapeDirty_ = true;
  bool hasPendingPosition_ = false;
  bool hasPendingRotation_ = false;
  Vector3 pendingPosition_;
  Quaternion pendingRotation_;
  Vector3 syncedPosition_;  // the object's pose as last written by the world
  Quaternion syncedRotation_;
  ContactListeners listeners_;  // the object's components that hear of the body's contacts
};

}  // namespace vk::engine
