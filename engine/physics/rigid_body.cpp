/*
 * Settings are kept in plain fields, so they can be changed before a Bullet body exists; the
 * setters pass them on to the body once there is one. OnEnable registers with the physics world,
 * and shape-related changes only mark the compound dirty for the world to rebuild. Bullet's body
 * origin sits at the centre of mass while the object's pose is its own origin, so poses are
 * shifted by centerOfMass_ on the way in and out.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

using bullet::FromBt;
using bullet::ToBt;

// Copies the settings only. The copy starts with no world, body or pending move, and with its
// shape dirty.
RigidBody::RigidBody(const RigidBody& other)
    : Behaviour(other),
      mass_(other.mass_),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_),
      constraints_(other.constraints_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_) {}

RigidBody::~RigidBody() {
  if (world_ != nullptr) world_->Remove(*this);
}

void RigidBody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::TryInstance()) world->Add(*this);
}

void RigidBody::OnDisable() {
  if (world_ != nullptr) world_->Remove(*this);
}

// Syncs the whole world, not just this body. The body may still be null afterwards, as when there
// is no world, so callers check it again.
void RigidBody::EnsureBody() const {
  if (world_ != nullptr && (!body_ || shapeDirty_)) world_->SyncTransforms();
}

void RigidBody::MarkShapeDirty() {
  shapeDirty_ = true;
  if (world_ != nullptr) world_->structureDirty_ = true;
}

void RigidBody::SetMass(float mass) {
  mass_ = mass;
  ApplyMassProperties();
}

void RigidBody::SetCenterOfMass(Vector3 local) {
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  MarkShapeDirty();
}

// centerOfMass_ keeps its old value here; only the flag that it was set by hand is dropped.
void RigidBody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  MarkShapeDirty();
}

void RigidBody::SetConstraints(uint32_t constraints) {
  constraints_ = constraints;
  ApplyConstraints();
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) body_->setGravity(use && world_ ? ToBt(world_->Gravity()) : btVector3(0, 0, 0));
}

void RigidBody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  MarkShapeDirty();
}

void RigidBody::ApplyConstraints() {
  if (!body_) return;
  // A factor of 0 blocks an axis, 1 leaves it free: FreezePositionY gives (1, 0, 1), turning a
  // velocity of (3, -2, 0) into (3, 0, 0).
  auto free = [this](uint32_t flag) { return (constraints_ & flag) ? 0.0f : 1.0f; };
  btVector3 linear(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ));
  btVector3 angular(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ));
  body_->setLinearFactor(linear);
  body_->setAngularFactor(angular);
  // A frozen axis stops at once rather than carrying the motion it had.
  body_->setLinearVelocity(body_->getLinearVelocity() * linear);
  body_->setAngularVelocity(body_->getAngularVelocity() * angular);
  body_->activate(true);
}

void RigidBody::ApplyMassProperties() {
  if (!body_ || !compound_) return;
  // Bullet treats zero mass as immovable, so forces and contacts cannot push the body.
  if (isKinematic_ || mass_ <= 0.0f || compound_->getNumChildShapes() == 0) {
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    compound_->calculateLocalInertia(mass_, inertia);
    body_->setMassProps(mass_, inertia);
  }
  body_->updateInertiaTensor();
  ApplyConstraints();
}

Vector3 RigidBody::Position() const {
  if (!body_) return transform().Position();
  const btTransform& t = body_->getWorldTransform();
  // Undoes the shift made in SetPosition: unrotated, with a centre of (0, 1, 0), a body origin at
  // (10, 1, 0) gives (10, 0, 0).
  return FromBt(t * ToBt(-centerOfMass_));
}

Quaternion RigidBody::Rotation() const {
  if (!body_) return transform().Rotation();
  return FromBt(body_->getWorldTransform().getRotation());
}

void RigidBody::SetPosition(Vector3 position) {
  // Drops a waiting MovePosition, which would otherwise override this teleport at the next step. A
  // waiting MoveRotation stays.
  hasPendingPosition_ = false;
  Quaternion rotation = Rotation();
  transform().SetPosition(position);
  syncedPosition_ = transform().Position();
  if (body_) {
    btTransform t = bullet::MakeTransform(position, rotation);
    t.setOrigin(t * ToBt(centerOfMass_));
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->activate(true);
    if (world_ != nullptr) world_->aabbsCurrent_ = false;
  }
}

void RigidBody::SetRotation(Quaternion rotation) {
  hasPendingRotation_ = false;
  // Taken before the turn, so the object's origin stays put and the centre of mass swings around
  // it.
  Vector3 position = Position();
  transform().SetRotation(rotation);
  syncedRotation_ = transform().Rotation();
  if (body_) {
    btTransform t = bullet::MakeTransform(position, rotation.Normalized());
    t.setOrigin(t * ToBt(centerOfMass_));
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    body_->activate(true);
    if (world_ != nullptr) world_->aabbsCurrent_ = false;
  }
}

void RigidBody::MovePosition(Vector3 position) {
  pendingPosition_ = position;
  hasPendingPosition_ = true;
}

void RigidBody::MoveRotation(Quaternion rotation) {
  pendingRotation_ = rotation.Normalized();
  hasPendingRotation_ = true;
}

Vector3 RigidBody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vector3::Zero(); }

void RigidBody::SetVelocity(Vector3 velocity) {
  EnsureBody();
  if (!body_) return;
  // Bullet does not apply the factor to a velocity set directly, so frozen axes are masked here.
  body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
  body_->activate(true);
}

Vector3 RigidBody::AngularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vector3::Zero(); }

void RigidBody::SetAngularVelocity(Vector3 radiansPerSecond) {
  EnsureBody();
  if (!body_) return;
  body_->setAngularVelocity(ToBt(radiansPerSecond) * body_->getAngularFactor());
  body_->activate(true);
}

void RigidBody::AddForce(Vector3 force) {
  EnsureBody();
  if (!body_) return;
  // Bullet applies the linear factor to forces itself.
  body_->applyCentralForce(ToBt(force));
  body_->activate(true);
}

}  // namespace vk::engine
