#include "engine/physics/physics_world.h"

// Index: Bullet set-up | membership (Add/Remove) | rebuilding shapes and bodies | syncing poses |
//        the step | contacts and triggers | ray casts

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/box_mesh_algorithm.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/collision_listener.h"
#include "engine/physics/compound_mesh_algorithm.h"
#include "engine/physics/grid_triangle_mesh_shape.h"
#include "engine/physics/internal_edge_contacts.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_mesh_algorithm.h"
#include "engine/physics/trigger_listener.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

using bullet::FromBt;
using bullet::MakeTransform;
using bullet::ToBt;

namespace {

// What a Bullet object's user index says its user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Up to this many fixed objects (a scenario's ground and walls) a short ray walks the broadphase's tree,
// as fast as the scenery index there.
constexpr int kTreeWalkObjects = 16;

// Contact points further apart than this are Bullet's look-ahead, not a touch.
constexpr float kTouchDistance = 0.01f;

// Tells a pose set from outside apart from one the world wrote: WriteBack stores what the
// transform reads back, so an untouched transform compares equal and its body is left alone.
bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) { return a == b && qa == qb; }

// Drops the pointer without destroying the object, keeps the order of the rest, and does nothing
// when the item is not in the list.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------- Bullet set-up

namespace {

class World;

// Bullet's island bookkeeping over the objects that can be awake. Bullet's walks every object twice a
// step; for sleeping scenery (static) it only sets the island tag to -1, the companion id to -2 and the
// hit fraction to 1, the same every step and read by nothing in between (static objects merge no
// islands), so those are set once, whenever the list of objects changes.
class AwakeIslands : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
};

// Bullet's world, keeping the list of its objects that can be awake, in Bullet's own order: the
// scenery is static and sleeps for good (nothing wakes a static object but a forced activation, which
// nothing asks for), so the boxes Bullet updates every step are found without a walk over the map.
class World : public btDiscreteDynamicsWorld {
 public:
  World(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
        btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The world frees its island manager as it made it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(AwakeIslands), 16)) AwakeIslands();
  }

  // The objects that are not sleeping scenery, in the world's order, and their places in it.
  const std::vector<btCollisionObject*>& Awake() {
    if (changed_) {
      awake_.clear();
      awakeIndices_.clear();
      for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticObject() || o->getActivationState() != ISLAND_SLEEPING) {
          awake_.push_back(o);
          awakeIndices_.push_back(i);
        } else {
          // What Bullet's island bookkeeping leaves on sleeping scenery after every step.
          o->setIslandTag(-1);
          o->setCompanionId(-2);
          o->setHitFraction(btScalar(1.));
        }
      }
      changed_ = false;
    }
    return awake_;
  }
  const std::vector<int>& AwakeIndices() {
    Awake();
    return awakeIndices_;
  }

  // btCollisionWorld::updateAabbs over the objects that can be awake (the others are skipped there).
  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    for (btCollisionObject* o : Awake()) {
      if (o->isActive()) updateSingleAabb(o);
    }
  }

  // btDiscreteDynamicsWorld::saveKinematicState over the same objects: sleeping scenery has nothing
  // to save.
  void saveKinematicState(btScalar timeStep) override {
    for (btCollisionObject* o : Awake()) {
      btRigidBody* body = btRigidBody::upcast(o);
      if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
        body->saveKinematicState(timeStep);
      }
    }
  }

  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    changed_ = true;
  }
  void removeCollisionObject(btCollisionObject* object) override {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    changed_ = true;
  }
  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    changed_ = true;
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    changed_ = true;
  }
  void removeRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    changed_ = true;
  }
  // An object's activation changed from outside (a scenery object's is set once, as it joins).
  void Changed() { changed_ = true; }

 private:
  bool changed_ = true;
  std::vector<btCollisionObject*> awake_;
  std::vector<int> awakeIndices_;
};

// btSimulationIslandManager's two walks (as Bullet builds them, static objects left out of the union),
// over the objects that can be awake.
void AwakeIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  int index = 0;
  for (btCollisionObject* collisionObject : static_cast<World*>(world)->Awake()) {
    if (!collisionObject->isStaticOrKinematicObject()) collisionObject->setIslandTag(index++);
    collisionObject->setCompanionId(-1);
    collisionObject->setHitFraction(btScalar(1.));
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

void AwakeIslands::storeIslandActivationState(btCollisionWorld* world) {
  auto* w = static_cast<World*>(world);
  const std::vector<btCollisionObject*>& awake = w->Awake();
  const std::vector<int>& places = w->AwakeIndices();
  int index = 0;
  for (size_t k = 0; k < awake.size(); ++k) {
    btCollisionObject* collisionObject = awake[k];
    if (!collisionObject->isStaticOrKinematicObject()) {
      collisionObject->setIslandTag(getUnionFind().find(index));
      // The object's place in the world's array, as the solver's island walk looks it up.
      getUnionFind().getElement(index).m_sz = places[k];
      collisionObject->setCompanionId(-1);
      index++;
    } else {
      collisionObject->setIslandTag(-1);
      collisionObject->setCompanionId(-2);
    }
  }
}

}  // namespace

namespace {

// A scenery mesh that may reach into a RaysIn box, with the box in the mesh's own space and, when the
// grid could list them, the leaves there.
struct NearbyMesh {
  const btCollisionObject* object;
  btVector3 localMin, localMax;
  size_t firstLeaf;
  int leafCount;
  bool listed;
  Vector3 leavesMin, leavesMax;  // around the listed leaves in the world, when listed
};

}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  ContactSolver solver;
  World world{&dispatcher, &broadphase, &solver, &configuration};
  // Wheels on meshes, the bulk of every step's contacts, without a new algorithm per triangle.
  SphereMeshAlgorithm::CreateFunc sphereMesh;
  // The car's body box on meshes, without inverting its rotation for every triangle near it.
  BoxMeshAlgorithm::CreateFunc boxMesh;
  // Bodies of several parts (the car) on meshes, without asking each part's pose and box twice.
  CompoundMeshAlgorithm::CreateFunc compoundMesh;
  CompoundMeshAlgorithm::SwappedCreateFunc meshCompound;

  // What the last PhysicsWorld::RaysIn found.
  std::vector<NearbyMesh> nearbyMeshes;
  std::vector<int> nearbyLeaves;

  Bullet() {
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &sphereMesh);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxMesh);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, &compoundMesh);
    dispatcher.registerCollisionCreateFunc(SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &meshCompound);
  }
};

// One touching pair of colliders. Sides are ordered by the Bullet object and child index, so a pair has
// one key whichever way round Bullet reports it.
struct PhysicsWorld::Pair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  // Not part of the comparisons below, which look at the two colliders alone.
  bool trigger = false;
  // The pair's points are contactPool_[firstContact] up to firstContact + contactCount - 1. The
  // pool is refilled every step, so for pairs in previousPairs_ this range no longer means
  // anything; only their keys are used.
  size_t firstContact = 0;
  size_t contactCount = 0;
  // Normals in the pool point from b toward a.

  bool operator<(const Pair& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
  bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<Bullet>()), nodeStack_(128) {
  assert(instance_ == nullptr && "only one PhysicsWorld at a time");
  instance_ = this;
  bullet_->world.setGravity(ToBt(gravity_));
  // Only awake objects get their boxes recomputed in a step: every body (none sleeps) but no scenery.
  bullet_->world.setForceUpdateAllAabbs(false);
  gContactAddedCallback = AdjustInternalEdgeContacts;  // asked of every new contact on a mesh
}

// Bodies go first, so that their parts are already detached when the colliders are removed. Both
// loops walk copies because Remove erases from the member lists.
PhysicsWorld::~PhysicsWorld() {
  // Components outlive the world here: take their objects out of Bullet and forget the world.
  for (RigidBody* body : std::vector<RigidBody*>(bodies_)) Remove(*body);
  for (Collider* collider : std::vector<Collider*>(colliders_)) Remove(*collider);
  gContactAddedCallback = nullptr;
  instance_ = nullptr;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  bullet_->world.setGravity(ToBt(gravity));
  // Bodies are flagged BT_DISABLE_WORLD_GRAVITY in Rebuild, so Bullet's setGravity passes them by;
  // each one gets its own gravity setting applied again here.
  for (RigidBody* body : bodies_) body->SetUseGravity(body->useGravity_);
}

// ------------------------------------------------------------------------------------------------ membership

void PhysicsWorld::Add(Collider& collider) {
  // Adding twice is harmless. Nothing reaches Bullet yet: the collider is only queued, and the
  // next SyncTransforms decides whether it becomes scenery, a trigger or a part of a body.
  if (collider.world_ == this) return;
  collider.world_ = this;
  collider.shapeDirty_ = true;
  colliders_.push_back(&collider);
  structureDirty_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  collider.world_ = nullptr;
  Erase(colliders_, &collider);
  auto refers = [&](const Pair& p) { return p.a == &collider || p.b == &collider; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), refers), pairs_.end());
  previousPairs_.erase(std::remove_if(previousPairs_.begin(), previousPairs_.end(), refers), previousPairs_.end());
  if (collider.object_) {
    // The index and the recent hits point at the object's broadphase entry, which goes with it.
    SceneryChanged();
    bullet_->world.removeCollisionObject(collider.object_.get());
    collider.object_.reset();
    collider.transform().Unwatch();
  }
  if (RigidBody* body = collider.attachedBody_) {
    // The body's compound points at this shape: take the body out of Bullet until it is rebuilt.
    if (body->body_ && body->body_->isInWorld()) bullet_->world.removeRigidBody(body->body_.get());
    Erase(body->colliders_, &collider);
    body->MarkShapeDirty();
    collider.attachedBody_ = nullptr;
  }
  collider.shape_.reset();
}

void PhysicsWorld::Add(RigidBody& body) {
  if (body.world_ == this) return;
  body.world_ = this;
  body.shapeDirty_ = true;
  bodies_.push_back(&body);
  // Colliders below it that were scenery become parts of it.
  for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
    // Only colliders already in this world are marked; one that joins later is marked by its own
    // Add.
    if (c->world_ == this) c->shapeDirty_ = true;
  }
  structureDirty_ = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  if (body.world_ != this) return;
  Erase(bodies_, &body);
  if (body.body_) {
    // The body may already be out of Bullet, since removing one of its colliders takes it out
    // until the next rebuild.
    if (body.body_->isInWorld()) bullet_->world.removeRigidBody(body.body_.get());
  }
  for (Collider* c : body.colliders_) {
    // With the link cleared and the collider marked dirty, the next sync looks for an owner again
    // and may find another body further up the hierarchy.
    c->attachedBody_ = nullptr;
    c->shapeDirty_ = true;  // scenery again, if it stays enabled
    auto refers = [&](const Pair& p) { return p.a == c || p.b == c; };
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), refers), pairs_.end());
    previousPairs_.erase(std::remove_if(previousPairs_.begin(), previousPairs_.end(), refers), previousPairs_.end());
  }
  body.colliders_.clear();
  body.body_.reset();
  body.compound_.reset();
  body.world_ = nullptr;
  structureDirty_ = true;
}

// -------------------------------------------------------------------------------- rebuilding shapes and bodies

namespace {

// The nearest enabled body at or above the collider's object, in this world.
RigidBody* OwningBody(const Collider& collider) {
  // The walk starts at the collider's own object, so a body there wins over one on a parent.
  // Disabled bodies are passed over, and the search goes on upward.
  for (Transform* t = &collider.transform(); t != nullptr; t = t->Parent()) {
    for (RigidBody* body : t->gameObject().GetComponents<RigidBody>()) {
      if (body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

}  // namespace

void PhysicsWorld::Rebuild(Collider& collider) {
  collider.shapeDirty_ = false;
  RigidBody* body = (collider.IsTrigger() || collider.IsStaticOnly()) ? nullptr : OwningBody(collider);
  if (body != nullptr && body->world_ != this) body = nullptr;
  if (collider.IsStaticOnly() && !collider.IsTrigger() && OwningBody(collider) != nullptr) {
    Log::Warning("physics: the mesh collider on '", collider.gameObject().Name(),
                 "' is static scenery; it does not move with the rigid body above it");
  }

  if (collider.object_) {
    bullet_->world.removeCollisionObject(collider.object_.get());
    collider.object_.reset();
    collider.transform().Unwatch();
  }
  if (collider.attachedBody_ != nullptr && collider.attachedBody_ != body) {
    Erase(collider.attachedBody_->colliders_, &collider);
    collider.attachedBody_->MarkShapeDirty();
  }
  collider.syncedScale_ = collider.transform().LossyScale();
  collider.shape_ = collider.MakeShape(collider.syncedScale_);
  collider.attachedBody_ = body;
  if (!collider.shape_) return;  // an empty mesh: nothing to collide with

  if (body != nullptr) {
    body->MarkShapeDirty();
    return;
  }
  collider.syncedPosition_ = collider.ShapeWorldPosition();
  collider.syncedRotation_ = collider.ShapeWorldRotation();
  collider.RecordChain();
  collider.object_ = BulletPtr<btCollisionObject>(new btCollisionObject());
  // Watched while it has an object here: Sync asks the colliders only after a watched move.
  collider.transform().Watch();
  collider.object_->setCollisionShape(collider.shape_.get());
  collider.object_->setWorldTransform(MakeTransform(collider.syncedPosition_, collider.syncedRotation_));
  collider.object_->setUserPointer(&collider);
  collider.object_->setUserIndex(kColliderObject);
  if (collider.IsTrigger()) {
    collider.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Triggers pair with moving bodies only, as scenery does.
    bullet_->world.addCollisionObject(collider.object_.get(), btBroadphaseProxy::SensorTrigger,
                                      btBroadphaseProxy::AllFilter & ~(btBroadphaseProxy::SensorTrigger |
                                                                       btBroadphaseProxy::StaticFilter));
  } else {
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsStaticOnly()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // mesh seams
    collider.object_->setCollisionFlags(flags);
    bullet_->world.addCollisionObject(collider.object_.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  // Scenery sleeps: Bullet's step then leaves its box alone (SyncTransforms sets it when it moves) and
  // the broadphase keeps it in its tree of fixed objects. Moving bodies pair with it as before.
  collider.object_->setActivationState(ISLAND_SLEEPING);
  bullet_->world.Changed();
}

// Places the parts in body space, finds the centre of mass and builds a compound around it. The
// colliders must be rebuilt first, because their attachedBody_ and shape_ decide which parts go
// in.
void PhysicsWorld::Rebuild(RigidBody& body) {
  body.shapeDirty_ = false;
  if (body.body_ && body.body_->isInWorld()) bullet_->world.removeRigidBody(body.body_.get());

  // Parts in hierarchy order; a collider belongs to the nearest body above it.
  body.colliders_.clear();
  for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
    if (c->world_ == this && c->attachedBody_ == &body && c->shape_) body.colliders_.push_back(c);
  }

  Vector3 origin = body.transform().Position();
  Quaternion rotation = body.transform().Rotation();
  Quaternion inverse = Quaternion::Inverse(rotation);
  std::vector<btTransform> locals;
  locals.reserve(body.colliders_.size());
  Bounds box{};
  for (size_t i = 0; i < body.colliders_.size(); ++i) {
    Collider* c = body.colliders_[i];
    // World to body space: for an unrotated body at (10,0,0) and a shape at (12,1,0), p is
    // (2,1,0).
    Vector3 p = inverse * (c->ShapeWorldPosition() - origin);
    Quaternion q = inverse * c->ShapeWorldRotation();
    locals.push_back(MakeTransform(p, q));
    btVector3 lo, hi;
    c->shape_->getAabb(locals.back(), lo, hi);
    // The first part starts the box, so the body's origin is not drawn into it. Corners (1,0,0)
    // and (3,2,2) give centre (2,1,1) and half sizes (1,1,1).
    if (i == 0) box = Bounds{(FromBt(lo) + FromBt(hi)) * 0.5f, (FromBt(hi) - FromBt(lo)) * 0.5f};
    box.Encapsulate(FromBt(lo));
    box.Encapsulate(FromBt(hi));
  }
  // Unless a centre of mass was set explicitly, it is the middle of the box around all parts, in
  // body space.
  if (!body.centerOfMassSet_) body.centerOfMass_ = body.colliders_.empty() ? Vector3::Zero() : box.center;

  // Bullet keeps the body's origin at its centre of mass, so the parts are placed around it.
  auto compound = BulletPtr<btCompoundShape>(new btCompoundShape(true, static_cast<int>(locals.size())));
  for (size_t i = 0; i < locals.size(); ++i) {
    btTransform t = locals[i];
    t.setOrigin(t.getOrigin() - ToBt(body.centerOfMass_));
    // Child i of the compound is colliders_[i]. ColliderOf and the ray callback turn Bullet's
    // child index back into a collider by this order, so the two must stay aligned.
    compound->addChildShape(t, body.colliders_[i]->shape_.get());
  }

  btTransform pose = MakeTransform(origin, rotation);
  // Balances the shift of the parts above. With the body at (10,0,0), centre of mass (2,0,0) and a
  // part at (2,1,0), the child sits at (0,1,0) and the pose at (12,0,0), so the part is still at
  // (12,1,0) in the world.
  pose.setOrigin(pose * ToBt(body.centerOfMass_));
  if (!body.body_) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, compound.get());
    info.m_angularDamping = 0.05f;
    body.body_ = BulletPtr<btRigidBody>(new btRigidBody(info));
    body.body_->setUserPointer(&body);
    body.body_->setUserIndex(kBodyObject);
    // Keeps Bullet from putting the body to sleep, so it never needs waking after a change.
    body.body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // An existing body is kept and only given the new shape, so state such as its velocity
    // outlives a rebuild.
    body.body_->setCollisionShape(compound.get());
  }
  // Frees the old compound, which is possible only now that the Bullet body points at the new one.
  body.compound_ = std::move(compound);
  body.body_->setWorldTransform(pose);
  body.body_->setInterpolationWorldTransform(pose);
  // The kinematic bit is cleared first so that a rebuild can also turn it off.
  int flags = body.body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.body_->setCollisionFlags(flags);
  // Keeps Bullet from giving the body the world's gravity when it is added; SetUseGravity below
  // applies the body's own setting.
  body.body_->setFlags(body.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.ApplyMassProperties();
  body.syncedPosition_ = origin;
  body.syncedRotation_ = rotation;
  // Bullet chooses the body's collision group from its flags at this moment, putting kinematic
  // bodies with the static ones, so the flags have to be set before this call.
  bullet_->world.addRigidBody(body.body_.get());
  body.SetUseGravity(body.useGravity_);
}

// ------------------------------------------------------------------------------------------------- syncing poses

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::Sync(bool colliders) {
  ++syncs_;
  const bool rebuilt = structureDirty_;
  if (structureDirty_) {
    colliders = true;
    structureDirty_ = false;
    SceneryChanged();
    aabbsCurrent_ = false;
    // Bodies whose parts change leave Bullet before the old shapes go.
    for (Collider* c : colliders_) {
      if (c->shapeDirty_ && c->attachedBody_ != nullptr) {
        RigidBody* b = c->attachedBody_;
        b->shapeDirty_ = true;
        if (b->body_ && b->body_->isInWorld()) bullet_->world.removeRigidBody(b->body_.get());
      }
    }
    for (Collider* c : colliders_) {
      if (c->shapeDirty_) Rebuild(*c);
    }
    for (RigidBody* b : bodies_) {
      if (b->shapeDirty_) Rebuild(*b);
    }
  }
  // Poses set on the objects from outside since the world last wrote them.
  for (RigidBody* b : bodies_) {
    if (!b->body_) continue;
    Vector3 p = b->transform().Position();
    Quaternion q = b->transform().Rotation();
    if (SamePose(p, q, b->syncedPosition_, b->syncedRotation_)) continue;
    btTransform pose = MakeTransform(p, q);
    pose.setOrigin(pose * ToBt(b->centerOfMass_));
    b->body_->setWorldTransform(pose);
    b->body_->setInterpolationWorldTransform(pose);
    b->syncedPosition_ = p;
    b->syncedRotation_ = q;
    aabbsCurrent_ = false;
  }
  // Every scenery object's transform is watched: with no watched change since the last walk, every
  // chain is as recorded and the walk would find nothing.
  if (colliders && !rebuilt && Transform::WatchedChanges() == walkedChanges_) colliders = false;
  for (Collider* c : colliders_) {
    if (!colliders) break;
    if (!c->object_ || c->ChainUnchanged()) continue;
    Vector3 p = c->ShapeWorldPosition();
    Quaternion q = c->ShapeWorldRotation();
    c->RecordChain();
    if (SamePose(p, q, c->syncedPosition_, c->syncedRotation_)) continue;
    c->object_->setWorldTransform(MakeTransform(p, q));
    c->syncedPosition_ = p;
    c->syncedRotation_ = q;
    bullet_->world.updateSingleAabb(c->object_.get());
    SceneryChanged();
    aabbsCurrent_ = false;
  }
  if (colliders) walkedChanges_ = Transform::WatchedChanges();
  // The boxes of moving objects, in Bullet's own order (as its update would), for the ray casts before
  // the next step. Static boxes are current already: they are set whenever one of them moves, and a
  // second update with nothing moved since the first would set every box to what it holds.
  if (!aabbsCurrent_) {
    for (btCollisionObject* o : bullet_->world.Awake()) {
      if (!o->isStaticObject()) bullet_->world.updateSingleAabb(o);
    }
  }
  aabbsCurrent_ = true;
  syncedFrame_ = Time::FrameCount();
  syncedStep_ = Time::FixedStepCount();
}

void PhysicsWorld::SceneryChanged() {
  sceneryIndex_.Invalidate();
  recentHitCount_ = 0;
}

void PhysicsWorld::SyncIfStale() {
  // Ray casts within one frame and fixed step share a single sync instead of walking all lists
  // each time; a structural change forces another.
  if (structureDirty_ || syncedFrame_ != Time::FrameCount() || syncedStep_ != Time::FixedStepCount()) {
    SyncTransforms();
  }
}

// ------------------------------------------------------------------------------------------------------ the step

void PhysicsWorld::PhysicsStep(float seconds) {
  // Scenery synced already in this step and frame (by a ray cast) is not walked again: moving it after
  // that needs SyncTransforms, as for the ray casts. Bodies are always taken over.
  Sync(structureDirty_ || syncedFrame_ != Time::FrameCount() || syncedStep_ != Time::FixedStepCount());
  for (RigidBody* b : bodies_) {
    if (!b->body_ || (!b->hasPendingPosition_ && !b->hasPendingRotation_)) continue;
    Vector3 p = b->hasPendingPosition_ ? b->pendingPosition_ : b->Position();
    Quaternion q = b->hasPendingRotation_ ? b->pendingRotation_ : b->Rotation();
    b->hasPendingPosition_ = b->hasPendingRotation_ = false;
    btTransform pose = MakeTransform(p, q);
    pose.setOrigin(pose * ToBt(b->centerOfMass_));
    b->body_->setWorldTransform(pose);
    b->body_->setInterpolationWorldTransform(pose);
    if (b->body_->getMotionState() != nullptr) b->body_->getMotionState()->setWorldTransform(pose);
  }
  // Exactly one simulation step of the given length.
  aabbsCurrent_ = false;
  bullet_->compoundMesh.scratch.Forget();
  bullet_->meshCompound.scratch.Forget();
  bullet_->world.stepSimulation(seconds, 0, seconds);
  ++stepCount_;
  WriteBack();
  ReportContacts();
}

void PhysicsWorld::WriteBack() {
  for (RigidBody* b : bodies_) {
    if (!b->body_) continue;
    Vector3 p = b->Position();
    Quaternion q = b->Rotation();
    Transform& t = b->transform();
    t.SetPosition(p);
    t.SetRotation(q);
    // What the transform holds after the round trip through its parent chain.
    b->syncedPosition_ = t.Position();
    b->syncedRotation_ = t.Rotation();
  }
}

// ------------------------------------------------------------------------------------------ contacts and triggers

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() == kBodyObject) {
    auto* body = static_cast<RigidBody*>(object->getUserPointer());
    // An index outside the list, such as -1, falls back to the first part. A body without parts
    // gives nullptr, and ReportContacts skips that contact.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->colliders_.size()) return body->colliders_[childIndex];
    return body->colliders_.empty() ? nullptr : body->colliders_.front();
  }
  return nullptr;
}

const std::vector<ContactListeners::Entry>& PhysicsWorld::ListenersOf(Collider& c) {
  if (RigidBody* body = c.AttachedRigidBody()) return body->listeners_.For(body->gameObject());
  return c.listeners_.For(c.gameObject());
}

namespace {

// Entries are walked by index on a list that no callback can change (see ContactListeners).
template <class Call>
void NotifyCollision(const std::vector<ContactListeners::Entry>& entries, Call call) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].collision != nullptr && entries[i].component->IsActiveAndEnabled()) call(*entries[i].collision);
  }
}

template <class Call>
void NotifyTrigger(const std::vector<ContactListeners::Entry>& entries, Call call) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].trigger != nullptr && entries[i].component->IsActiveAndEnabled()) call(*entries[i].trigger);
  }
}

}  // namespace

void PhysicsWorld::ReportContacts() {
  std::swap(pairs_, previousPairs_);
  pairs_.clear();
  contactPool_.clear();
  btDispatcher& dispatcher = bullet_->dispatcher;
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold->getContactPoint(i);
      if (point.getDistance() > kTouchDistance) continue;
      Collider* c0 = ColliderOf(o0, point.m_index0);
      Collider* c1 = ColliderOf(o1, point.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
      // Bullet's normal points from body 1 toward body 0.
      Vector3 normal = FromBt(point.m_normalWorldOnB);
      Vector3 onB = FromBt(point.getPositionWorldOnB());
      bool swap = c1 < c0;
      Pair key{swap ? c1 : c0, swap ? c0 : c1, c0->IsTrigger() || c1->IsTrigger()};
      auto it = std::find(pairs_.begin(), pairs_.end(), key);
      if (it == pairs_.end()) {
        key.firstContact = contactPool_.size();
        pairs_.push_back(key);
        it = pairs_.end() - 1;
      } else if (it->firstContact + it->contactCount != contactPool_.size()) {
        continue;  // a second manifold of the same pair: its first manifold's points stand for it
      }
      // Stored as seen from side a: the point on b, the normal from b toward a.
      ContactPoint cp;
      cp.separation = point.getDistance();
      if (!swap) {
        cp.point = onB;
        cp.normal = normal;
      } else {
        cp.point = FromBt(point.getPositionWorldOnA());
        cp.normal = -normal;
      }
      contactPool_.push_back(cp);
      ++it->contactCount;
    }
  }
  std::sort(pairs_.begin(), pairs_.end());

  // Callbacks may disable colliders, which edits the pair lists: walk copies of the keys.
  for (size_t n = 0; n < pairs_.size(); ++n) {
    Pair pair = pairs_[n];
    bool isNew = !std::binary_search(previousPairs_.begin(), previousPairs_.end(), pair);
    if (pair.trigger) {
      if (!isNew) continue;
      Collider& a = *pair.a;
      Collider& b = *pair.b;
      NotifyTrigger(ListenersOf(a), [&](ITriggerListener& l) { l.OnTriggerEnter(b); });
      if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) continue;
      NotifyTrigger(ListenersOf(b), [&](ITriggerListener& l) { l.OnTriggerEnter(a); });
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      // A callback of the first side may have removed the pair.
      if (std::find(pairs_.begin(), pairs_.end(), pair) == pairs_.end()) break;
      Collider* self = side == 0 ? pair.a : pair.b;
      Collider* other = side == 0 ? pair.b : pair.a;
      // Scenery with nobody listening (the ground under a car): no callback, so nothing to copy.
      const auto& listeners = ListenersOf(*self);
      if (std::none_of(listeners.begin(), listeners.end(), [](const auto& e) { return e.collision != nullptr; })) continue;
      collision_.collider = self;
      collision_.otherCollider = other;
      collision_.otherRigidBody = other->AttachedRigidBody();
      collision_.contacts.assign(contactPool_.begin() + static_cast<std::ptrdiff_t>(pair.firstContact),
                                 contactPool_.begin() + static_cast<std::ptrdiff_t>(pair.firstContact + pair.contactCount));
      if (side == 1) {
        for (ContactPoint& cp : collision_.contacts) cp.normal = -cp.normal;
      }
      if (isNew) {
        NotifyCollision(listeners, [&](ICollisionListener& l) { l.OnCollisionEnter(collision_); });
        // An enter callback may have changed who listens.
        NotifyCollision(ListenersOf(*self), [&](ICollisionListener& l) { l.OnCollisionStay(collision_); });
      } else {
        NotifyCollision(listeners, [&](ICollisionListener& l) { l.OnCollisionStay(collision_); });
      }
    }
  }
  for (size_t n = 0; n < previousPairs_.size(); ++n) {
    Pair pair = previousPairs_[n];
    if (std::binary_search(pairs_.begin(), pairs_.end(), pair)) continue;
    if (pair.trigger) {
      NotifyTrigger(ListenersOf(*pair.a), [&](ITriggerListener& l) { l.OnTriggerExit(*pair.b); });
      NotifyTrigger(ListenersOf(*pair.b), [&](ITriggerListener& l) { l.OnTriggerExit(*pair.a); });
    } else {
      NotifyCollision(ListenersOf(*pair.a), [&](ICollisionListener& l) { l.OnCollisionExit(*pair.b); });
      NotifyCollision(ListenersOf(*pair.b), [&](ICollisionListener& l) { l.OnCollisionExit(*pair.a); });
    }
  }
}

// ------------------------------------------------------------------------------------------------------ ray casts

namespace {

// The layer bit of a collider's object.
bool InMask(const Collider& c, int32_t layerMask) {
  return ((1u << static_cast<unsigned>(c.gameObject().Layer() & 31)) & static_cast<uint32_t>(layerMask)) != 0;
}

// Whether a Bullet object can give a ray of this mask a hit at all: it is not a trigger and one of its
// colliders is on an allowed layer. Bullet asks before any test, so a ray never touches the car's own body.
bool RayMayHit(const btCollisionObject* object, int32_t layerMask) {
  if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;  // triggers
  if (object->getUserIndex() == kColliderObject) {
    return InMask(*static_cast<const Collider*>(object->getUserPointer()), layerMask);
  }
  if (object->getUserIndex() == kBodyObject) {
    for (const Collider* c : static_cast<const RigidBody*>(object->getUserPointer())->Colliders()) {
      if (InMask(*c, layerMask)) return true;
    }
  }
  return false;
}

struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to, int32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    Collider* c = nullptr;
    if (object->getUserIndex() == kColliderObject) {
      c = static_cast<Collider*>(object->getUserPointer());
    } else if (object->getUserIndex() == kBodyObject) {
      auto* body = static_cast<RigidBody*>(object->getUserPointer());
      // For a compound, Bullet passes the child's index as the triangle index.
      int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
      const auto& parts = body->Colliders();
      if (child >= 0 && static_cast<size_t>(child) < parts.size()) c = parts[child];
    }
    // A body with parts on several layers: the part hit may still be one the mask leaves out.
    if (c == nullptr || !InMask(*c, layerMask)) return m_closestHitFraction;
    hitCollider = c;
    hitTriangle = object->getUserIndex() == kColliderObject && result.m_localShapeInfo != nullptr
                      ? result.m_localShapeInfo->m_triangleIndex
                      : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  int32_t layerMask;
  Collider* hitCollider = nullptr;
  int hitTriangle = -1;  // of a mesh collider
};

// What Bullet's own ray test does for each object the broadphase finds along the ray, with one change:
// a mesh with a grid is reached through it (the same triangles, in the same order) instead of through
// a walk of its tree from the root. The set-up mirrors Bullet's, so the broadphase culls the same way.
struct GridAwareRay : btBroadphaseRayCallback {
  GridAwareRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : rayFromWorld(from), rayToWorld(to), resultCallback(result) {
    rayFromTrans.setIdentity();
    rayFromTrans.setOrigin(rayFromWorld);
    rayToTrans.setIdentity();
    rayToTrans.setOrigin(rayToWorld);
    btVector3 rayDir = rayToWorld - rayFromWorld;
    rayDir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = rayDir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = rayDir.dot(rayToWorld - rayFromWorld);
  }

  // Hands a triangle hit to the result callback in world space, as Bullet's bridge does.
  struct Bridge : btTriangleRaycastCallback {
    Bridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
           const btCollisionObject* object, const btTransform& objectTransform)
        : btTriangleRaycastCallback(from, to, result.m_flags), resultCallback(result), collisionObject(object),
          colObjWorldTransform(objectTransform) {}

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
      btCollisionWorld::LocalShapeInfo shapeInfo;
      shapeInfo.m_shapePart = partId;
      shapeInfo.m_triangleIndex = triangleIndex;
      btVector3 hitNormalWorld = colObjWorldTransform.getBasis() * hitNormalLocal;
      btCollisionWorld::LocalRayResult rayResult(collisionObject, &shapeInfo, hitNormalWorld, hitFraction);
      return resultCallback.addSingleResult(rayResult, true);
    }

    btCollisionWorld::RayResultCallback& resultCallback;
    const btCollisionObject* collisionObject;
    btTransform colObjWorldTransform;
  };

  // As Bullet's ray test of a scaled tree mesh: the ray in the mesh's unscaled space, its hits handed
  // back in the world by a bridge. `walk(bridge, from, to)` is the mesh's part of the test.
  template <class Walk>
  auto InMesh(const btCollisionObject& object, Walk walk) {
    btTransform worldToCollisionObject = object.getWorldTransform().inverse();
    btVector3 rayFromLocal = worldToCollisionObject * rayFromTrans.getOrigin();
    btVector3 rayToLocal = worldToCollisionObject * rayToTrans.getOrigin();
    btVector3 scale = static_cast<const btScaledBvhTriangleMeshShape*>(object.getCollisionShape())->getLocalScaling();
    const btVector3 from = rayFromLocal / scale;
    const btVector3 to = rayToLocal / scale;
    Bridge bridge(from, to, resultCallback, &object, object.getWorldTransform());
    bridge.m_hitFraction = resultCallback.m_closestHitFraction;
    return walk(bridge, from, to);
  }

  // Whether the ray passes the object's box in the broadphase tree, as the tree walk hands it over.
  bool PassesTreeBox(const btCollisionObject& object) const {
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar tmin = 1.f;
    return btRayAabb2(rayFromWorld, m_rayDirectionInverse, m_signs, bounds, tmin, 0.f, m_lambda_max);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (resultCallback.m_closestHitFraction == btScalar(0.f)) return false;  // nothing can be nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!resultCallback.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const GridTriangleMeshShape* grid = GridTriangleMeshShape::Of(shape);
    if (grid == nullptr || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      btCollisionWorld::rayTestSingle(rayFromTrans, rayToTrans, object, shape, object->getWorldTransform(), resultCallback);
      return true;
    }
    InMesh(*object, [&](Bridge& bridge, const btVector3& from, const btVector3& to) {
      grid->Raycast(&bridge, from, to, firstHit);
    });
    return true;
  }

  // process for a scaled grid mesh over the leaves listed for a box the ray stays in (see
  // GridTriangleMeshShape::RaycastLeaves).
  void ProcessListed(const btCollisionObject& object, const btVector3& listedMin, const btVector3& listedMax,
                     const int* leaves, int count) {
    if (resultCallback.m_closestHitFraction == btScalar(0.f)) return;  // nothing can be nearer
    if (!resultCallback.needsCollision(const_cast<btCollisionObject&>(object).getBroadphaseHandle())) return;
    const GridTriangleMeshShape* grid = GridTriangleMeshShape::Of(object.getCollisionShape());
    InMesh(object, [&](Bridge& bridge, const btVector3& from, const btVector3& to) {
      grid->RaycastLeaves(&bridge, from, to, listedMin, listedMax, leaves, count);
    });
  }

  // process for one triangle of a scaled grid mesh, as that mesh's test would hand it over (see
  // GridTriangleMeshShape::RaycastTriangle); false where it would not.
  bool ProcessTriangle(const btBroadphaseProxy* proxy, int triangle) {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!resultCallback.needsCollision(object->getBroadphaseHandle())) return false;
    const btCollisionShape* shape = object->getCollisionShape();
    const GridTriangleMeshShape* grid = GridTriangleMeshShape::Of(shape);
    if (grid == nullptr || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    return InMesh(*object, [&](Bridge& bridge, const btVector3& from, const btVector3& to) {
      return grid->RaycastTriangle(&bridge, from, to, triangle);
    });
  }

  btVector3 rayFromWorld;
  btVector3 rayToWorld;
  // A mesh's walk stops at its first hit (for a caller asking only whether there is one).
  bool firstHit = false;
  btTransform rayFromTrans;
  btTransform rayToTrans;
  btCollisionWorld::RayResultCallback& resultCallback;
};

}  // namespace

namespace {

// btDbvtBroadphase::rayTest for a ray without extent: the moving objects' tree, then the fixed
// objects', each walked as btDbvt::rayTestInternal walks it (the same box test on each node, children
// pushed in the same order), so the same objects are handed over in the same order. Bullet's own builds
// its stack anew for every ray and subtracts the zero extent from every box (which changes no bit).
// Scenery the index holds: static colliders that rays can hit (not triggers).
bool Indexed(const btCollisionObject& object) {
  return object.getUserIndex() == kColliderObject && object.isStaticObject() &&
         !(object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// With `scenery` false the fixed objects' tree is left out and so is the indexed scenery in the moving
// objects' tree: the index hands those over.
void RayTest(btDbvtBroadphase& broadphase, const btVector3& rayFrom, btBroadphaseRayCallback& ray,
             std::vector<const btDbvtNode*>& stack, bool scenery = true) {
  for (int set = 0; set < (scenery ? 2 : 1); ++set) {
    const btDbvt& tree = broadphase.m_sets[set];
    if (tree.m_root == nullptr) continue;
    size_t depth = 1;
    stack[0] = tree.m_root;
    do {
      const btDbvtNode* node = stack[--depth];
      const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      btScalar tmin = 1.f;
      if (!btRayAabb2(rayFrom, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max)) continue;
      if (node->isinternal()) {
        if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
        stack[depth++] = node->childs[0];
        stack[depth++] = node->childs[1];
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        if (scenery || !Indexed(*static_cast<const btCollisionObject*>(proxy->m_clientObject))) ray.process(proxy);
      }
    } while (depth > 0);
  }
}

}  // namespace

bool PhysicsWorld::SceneryIndexReady() {
  if (!sceneryIndex_.Built()) {
    std::vector<btDbvtProxy*> proxies;
    triggerObjects_ = 0;
    for (Collider* c : colliders_) {
      if (!c->object_) continue;
      if (Indexed(*c->object_)) {
        proxies.push_back(static_cast<btDbvtProxy*>(c->object_->getBroadphaseHandle()));
      } else {
        ++triggerObjects_;
      }
    }
    sceneryIndex_.Build(proxies);
  }
  // The fixed objects' tree holds only scenery (bodies never rest, so they stay in the moving tree):
  // were it to hold anything else, the tree walk would have to find it.
  return bullet_->broadphase.m_sets[1].m_leaves <= static_cast<int>(sceneryIndex_.Size() + triggerObjects_);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask) {
  int triangle = -1;
  return Cast(origin, direction, hit, maxDistance, layerMask, triangle);
}

bool PhysicsWorld::Cast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                        int& triangle) {
  Vector3 unit = direction.Normalized();
  if (unit == Vector3::Zero() || !(maxDistance > 0.0f)) return false;
  SyncIfStale();
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + unit * maxDistance);
  LayerRayCallback callback(from, to, layerMask);
  GridAwareRay ray(from, to, callback);
  if (maxDistance <= SceneryRayIndex::kMaxRay && bullet_->broadphase.m_sets[1].m_leaves > kTreeWalkObjects &&
      std::isfinite(from.getX() + from.getY() + from.getZ() + to.getX() + to.getY() + to.getZ()) && SceneryIndexReady()) {
    RayTest(bullet_->broadphase, from, ray, nodeStack_, false);
    sceneryIndex_.Raycast(from, to, ray);
  } else {
    RayTest(bullet_->broadphase, from, ray, nodeStack_);
  }
  if (!callback.hasHit() || callback.hitCollider == nullptr) return false;
  hit.point = FromBt(callback.m_hitPointWorld);
  Vector3 n = FromBt(callback.m_hitNormalWorld).Normalized();
  if (Vector3::Dot(n, unit) > 0.0f) n = -n;  // back faces of meshes: face the ray's origin
  hit.normal = n;
  hit.distance = callback.m_closestHitFraction * maxDistance;
  hit.collider = callback.hitCollider;
  hit.rigidBody = callback.hitCollider->AttachedRigidBody();
  triangle = callback.hitTriangle;
  return true;
}

// Far more than the rounding between the world and a mesh's own space: a ray this far from a
// triangle's plane at both ends, or meeting it this far outside an edge, cannot hit it.
constexpr float kPlainMiss = 0.02f;

namespace {

// The box a ray's segment spans.
void Span(Vector3 a, Vector3 b, Vector3& lo, Vector3& hi) {
  lo = Vector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  hi = Vector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Whether two boxes, each as its least and greatest corners, lie apart (across the ground first).
bool Apart(const Vector3& lo, const Vector3& hi, const Vector3& boxMin, const Vector3& boxMax) {
  return lo.x > boxMax.x || hi.x < boxMin.x || lo.z > boxMax.z || hi.z < boxMin.z || lo.y > boxMax.y || hi.y < boxMin.y;
}

}  // namespace

bool PhysicsWorld::RecentHit::PlainlyMissedBy(Vector3 from, Vector3 to) const {
  float a = Vector3::Dot(normal, from - corners[0]);
  float b = Vector3::Dot(normal, to - corners[0]);
  if ((a > kPlainMiss && b > kPlainMiss) || (a < -kPlainMiss && b < -kPlainMiss)) return true;
  float across = a - b;
  if (!(std::fabs(across) > 1e-6f)) return true;  // along the plane: the triangle test finds no crossing
  Vector3 q = from + (to - from) * std::clamp(a / across, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    if (Vector3::Dot(inward[i], q - corners[i]) < -kPlainMiss) return true;
  }
  return false;
}

bool PhysicsWorld::RecentHit::PlainlyHitBy(Vector3 from, Vector3 to) const {
  const float a = Vector3::Dot(normal, from - corners[0]);
  const float b = Vector3::Dot(normal, to - corners[0]);
  if (!((a > kPlainMiss && b < -kPlainMiss) || (a < -kPlainMiss && b > kPlainMiss))) return false;
  const Vector3 q = from + (to - from) * (a / (a - b));
  for (int i = 0; i < 3; ++i) {
    if (!(Vector3::Dot(inward[i], q - corners[i]) > kPlainMiss)) return false;
  }
  return true;
}

// Whether there is a hit at all does not depend on the order the triangles are tested in: before any
// hit the nearest-so-far is exactly 1, so a triangle or object that gives a fresh ray a hit gives the
// full walk one too when it gets there, unless that walk has one already. A recent triangle or object
// is tested only where the walk would hand it over (the ray passes the object's tree box, and for a
// triangle the mesh's walk reaches its leaf), so a hit there answers exactly. Passing one over is
// always safe: the walk after them decides. A recent triangle the ray plainly crosses answers without
// the mesh's test: the walk reaches the object (the ray passes its box, its layer is in the mask) and
// the triangle's leaf, whose boxes hold the crossing, and the mesh's test, lenient at the edges, then
// finds the crossing that lies this far inside the triangle and off both ends. The corners are in the
// world as the object stood when the triangle was hit; scenery that moves since empties the list.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
  Vector3 unit = direction.Normalized();
  if (unit == Vector3::Zero() || !(maxDistance > 0.0f)) return false;
  SyncIfStale();
  if (recentHitCount_ > 0) {
    const Vector3 end = origin + unit * maxDistance;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(end);
    LayerRayCallback callback(from, to, layerMask);
    GridAwareRay ray(from, to, callback);
    auto handedOver = [&](const btCollisionObject* object) { return ray.PassesTreeBox(*object); };
    Vector3 lo, hi;
    Span(origin, end, lo, hi);
    // The triangle that answers becomes the most recent: only the order's small slot numbers move.
    auto toFront = [&](size_t i) {
      std::rotate(recentOrder_.begin(), recentOrder_.begin() + static_cast<std::ptrdiff_t>(i),
                  recentOrder_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    };
    for (size_t i = 0; i < recentHitCount_; ++i) {
      const RecentHit& recent = recentHits_[recentOrder_[i]];
      // Most recent triangles are other wheels': their boxes tell at once.
      if (Apart(lo, hi, recent.boxMin, recent.boxMax)) continue;
      if (recent.PlainlyHitBy(origin, end)) {
        const btCollisionObject* object = recent.object;
        if (RayMayHit(object, layerMask) && InMask(*static_cast<const Collider*>(object->getUserPointer()), layerMask) &&
            handedOver(object)) {
          toFront(i);
          return true;
        }
      }
      if (recent.PlainlyMissedBy(origin, end) || !handedOver(recent.object)) continue;
      if (ray.ProcessTriangle(recent.object->getBroadphaseHandle(), recent.triangle) && callback.hasHit() &&
          callback.hitCollider != nullptr) {
        toFront(i);
        return true;
      }
    }
    // Another triangle of a recent object (a wheel rolls on to the next triangle of its road); the
    // first hit there answers.
    ray.firstHit = true;
    for (size_t i = 0; i < recentHitCount_; ++i) {
      const btCollisionObject* object = recentHits_[recentOrder_[i]].object;
      bool tried = false;
      for (size_t k = 0; k < i && !tried; ++k) tried = recentHits_[recentOrder_[k]].object == object;
      if (tried || !handedOver(object)) continue;
      ray.process(object->getBroadphaseHandle());
      if (callback.hasHit() && callback.hitCollider != nullptr) {
        Remember(object, callback.hitTriangle);
        return true;
      }
    }
  }
  RaycastHit hit;
  int triangle = -1;
  if (!Cast(origin, direction, hit, maxDistance, layerMask, triangle)) return false;
  Remember(hit.collider->object_.get(), triangle);
  return true;
}

void PhysicsWorld::Remember(const btCollisionObject* object, int triangle) {
  if (object == nullptr || !Indexed(*object) || triangle < 0) return;
  const btCollisionShape* shape = object->getCollisionShape();
  const GridTriangleMeshShape* grid = GridTriangleMeshShape::Of(shape);
  btVector3 local[3];
  if (grid == nullptr || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE ||
      !grid->TriangleCorners(triangle, local)) {
    return;
  }
  const btVector3& scale = static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getLocalScaling();
  RecentHit recent{object, triangle, {}, {}, {}, {}, {}};
  for (int k = 0; k < 3; ++k) recent.corners[k] = FromBt(object->getWorldTransform() * (local[k] * scale));
  const Vector3 spare(kPlainMiss, kPlainMiss, kPlainMiss);
  const Vector3* c = recent.corners;
  recent.boxMin = Vector3(std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}),
                          std::min({c[0].z, c[1].z, c[2].z})) - spare;
  recent.boxMax = Vector3(std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y}),
                          std::max({c[0].z, c[1].z, c[2].z})) + spare;
  Vector3 n = Vector3::Cross(recent.corners[1] - recent.corners[0], recent.corners[2] - recent.corners[0]);
  if (!(n.Magnitude() > 1e-8f)) return;  // a sliver with no plane to speak of
  recent.normal = n.Normalized();
  for (int k = 0; k < 3; ++k) {
    recent.inward[k] = Vector3::Cross(recent.normal, recent.corners[(k + 1) % 3] - recent.corners[k]).Normalized();
  }
  // A triangle already listed moves to the front; otherwise the oldest drops out when the list is full.
  // The order's slots past the count are the unused ones (it stays a permutation of the slots).
  size_t at = 0;
  while (at < recentHitCount_ && !(recentHits_[recentOrder_[at]].object == object &&
                                   recentHits_[recentOrder_[at]].triangle == triangle)) {
    ++at;
  }
  if (at == recentHitCount_) at = std::min(recentHitCount_, recentHits_.size() - 1);
  recentHitCount_ = std::max(recentHitCount_, at + 1);
  std::rotate(recentOrder_.begin(), recentOrder_.begin() + static_cast<std::ptrdiff_t>(at),
              recentOrder_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  recentHits_[recentOrder_[0]] = recent;
}

namespace {

// Finds whether some object of the mask may reach into a world box (see PhysicsWorld::MayHit), or,
// given somewhere to put them, every such object.
struct NearQuery : btBroadphaseAabbCallback {
  NearQuery(const btVector3& lo, const btVector3& hi, int32_t mask) : boxMin(lo), boxMax(hi), layerMask(mask) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (found && meshes == nullptr) return false;
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!RayMayHit(object, layerMask)) return true;
    // The tree's leaves are padded: the object's own box decides.
    if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, boxMin, boxMax)) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const GridTriangleMeshShape* grid = GridTriangleMeshShape::Of(shape);
    if (grid == nullptr || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      found = true;
      onlyMeshes = false;
      return meshes != nullptr;
    }
    // The box around the world box in the mesh's unscaled space, as a ray's ends would be taken there
    // (the pad around the world box covers the rounding of both).
    btTransform toLocal = object->getWorldTransform().inverse();
    btVector3 scale = static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getLocalScaling();
    btVector3 center = (toLocal * ((boxMin + boxMax) * btScalar(0.5))) / scale;
    btVector3 half = (boxMax - boxMin) * btScalar(0.5);
    const btMatrix3x3& turn = toLocal.getBasis();
    btVector3 reach = btVector3(turn[0].absolute().dot(half), turn[1].absolute().dot(half), turn[2].absolute().dot(half)) /
                      scale.absolute();
    btVector3 lo = center - reach, hi = center + reach;
    int listed[GridTriangleMeshShape::kMaxLeaves];
    int count = 0;
    bool complete = grid->LeavesIn(lo, hi, listed, count);
    if (complete && count == 0) return true;  // no triangle's leaf box reaches in
    found = true;
    if (meshes == nullptr) return false;
    meshes->push_back({object, lo, hi, leaves->size(), complete ? count : 0, complete, {}, {}});
    if (!complete) return true;
    leaves->insert(leaves->end(), listed, listed + count);
    // The listed leaves' box in the world, a centimetre larger (and more far from the origin) than the
    // rounding between there and the mesh's space: a ray whose box misses it is handed none of them.
    btVector3 leavesMin, leavesMax;
    grid->LeafBox(listed[0], leavesMin, leavesMax);
    for (int i = 1; i < count; ++i) {
      btVector3 leafMin, leafMax;
      grid->LeafBox(listed[i], leafMin, leafMax);
      leavesMin.setMin(leafMin);
      leavesMax.setMax(leafMax);
    }
    const btTransform& toWorld = object->getWorldTransform();
    btVector3 c = toWorld * (((leavesMin + leavesMax) * btScalar(0.5)) * scale);
    btVector3 h = toWorld.getBasis().absolute() * (((leavesMax - leavesMin) * btScalar(0.5)) * scale.absolute());
    Bounds box{FromBt(c), FromBt(h)};
    float pad = 0.01f + 1e-5f * (std::max({std::fabs(box.center.x), std::fabs(box.center.y), std::fabs(box.center.z)}) +
                                 box.extents.x + box.extents.y + box.extents.z);
    meshes->back().leavesMin = box.center - box.extents - Vector3(pad, pad, pad);
    meshes->back().leavesMax = box.center + box.extents + Vector3(pad, pad, pad);
    return true;
  }

  btVector3 boxMin, boxMax;
  int32_t layerMask;
  bool found = false;
  bool onlyMeshes = true;  // every object found is a scaled grid mesh
  std::vector<NearbyMesh>* meshes = nullptr;
  std::vector<int>* leaves = nullptr;
};

// A centimetre more all round (and more far from the origin) covers the rounding of taking a ray's
// ends into a mesh's space.
float RayPad(const Bounds& box) {
  Vector3 c = box.center;
  float reach = std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}) + box.extents.Magnitude();
  return 0.01f + reach * 1e-5f;
}

// The query for a box grown by `pad` all round.
NearQuery NearBox(const Bounds& box, float pad, int32_t layerMask) {
  Vector3 e = box.extents + Vector3(pad, pad, pad);
  return NearQuery(ToBt(box.center - e), ToBt(box.center + e), layerMask);
}

// MayHit's and RaysIn's walk over both broadphase trees, the box grown by `pad` all round.
// With `scenery`, the indexed scenery comes from it instead of the trees.
void NearWalk(btDbvtBroadphase& broadphase, std::vector<const btDbvtNode*>& stack, NearQuery& query,
              SceneryRayIndex* scenery) {
  // Both trees, as btDbvtBroadphase::aabbTest walks them but on a kept stack; the answer does not
  // depend on the order the objects are found in.
  const btDbvtVolume volume = btDbvtVolume::FromMM(query.boxMin, query.boxMax);
  for (int set = 0; set < (scenery != nullptr ? 1 : 2); ++set) {
    const btDbvt& tree = broadphase.m_sets[set];
    if (tree.m_root == nullptr) continue;
    size_t depth = 1;
    stack[0] = tree.m_root;
    do {
      const btDbvtNode* node = stack[--depth];
      if (!Intersect(node->volume, volume)) continue;
      if (node->isinternal()) {
        if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
        stack[depth++] = node->childs[0];
        stack[depth++] = node->childs[1];
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        if (scenery != nullptr && Indexed(*static_cast<const btCollisionObject*>(proxy->m_clientObject))) continue;
        if (!query.process(proxy)) return;
      }
    } while (depth > 0);
  }
  if (scenery != nullptr) scenery->Overlapping(query.boxMin, query.boxMax, query);
}

}  // namespace

bool PhysicsWorld::MayHit(const Bounds& box, int32_t layerMask) {
  SyncIfStale();
  NearQuery query = NearBox(box, RayPad(box), layerMask);
  NearWalk(bullet_->broadphase, nodeStack_, query, NearScenery(box));
  return query.found;
}

SceneryRayIndex* PhysicsWorld::NearScenery(const Bounds& box) {
  // The index answers small boxes in a cell or two; a world of few fixed objects walks its tree.
  const float half = 0.5f * SceneryRayIndex::kCell;
  if (!(box.extents.x <= half && box.extents.z <= half) || !std::isfinite(box.center.x + box.center.z) ||
      bullet_->broadphase.m_sets[1].m_leaves <= kTreeWalkObjects || !SceneryIndexReady()) {
    return nullptr;
  }
  return &sceneryIndex_;
}

PhysicsWorld::RayBox PhysicsWorld::RaysIn(const Bounds& box, int32_t layerMask) {
  SyncIfStale();
  RayBox rays;
  rays.world_ = this;
  rays.box_ = box;
  rays.pad_ = RayPad(box);
  rays.layerMask_ = layerMask;
  bullet_->nearbyMeshes.clear();
  bullet_->nearbyLeaves.clear();
  NearQuery query = NearBox(box, rays.pad_, layerMask);
  query.meshes = &bullet_->nearbyMeshes;
  query.leaves = &bullet_->nearbyLeaves;
  NearWalk(bullet_->broadphase, nodeStack_, query, NearScenery(box));
  rays.empty_ = !query.found;
  rays.onlyMeshes_ = query.onlyMeshes;
  rays.gathering_ = ++rayBoxes_;
  rays.syncs_ = syncs_;
  return rays;
}

// The nearest hit's fraction is the least of every object's own nearest, whatever order they come in
// (a mesh's triangle test does not depend on the nearest so far, only whether it counts), so the
// meshes found for the box give Raycast's distance to the bit; every other object lies out of reach
// of a ray inside the box, as MayHit's answer for it says. Objects of other shapes are left to Raycast.
bool PhysicsWorld::RayBox::Distance(Vector3 origin, Vector3 direction, float maxDistance, float& distance) {
  PhysicsWorld& w = *world_;
  Vector3 unit = direction.Normalized();
  if (unit == Vector3::Zero() || !(maxDistance > 0.0f)) return false;
  w.SyncIfStale();
  const Vector3 end = origin + unit * maxDistance;
  // Half the pad: the rest covers the rounding of the meshes' spaces.
  const Vector3 e = box_.extents + Vector3(0.5f * pad_, 0.5f * pad_, 0.5f * pad_);
  const Vector3 lo = box_.center - e, hi = box_.center + e;
  auto inside = [&](Vector3 p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z; };
  if (gathering_ != w.rayBoxes_ || syncs_ != w.syncs_ || !onlyMeshes_ || !inside(origin) || !inside(end)) {
    RaycastHit hit;
    if (!w.Raycast(origin, direction, hit, maxDistance, layerMask_)) return false;
    distance = hit.distance;
    return true;
  }
  if (empty_) return false;
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(end);
  LayerRayCallback callback(from, to, layerMask_);
  GridAwareRay ray(from, to, callback);
  Vector3 rayMin, rayMax;
  Span(origin, end, rayMin, rayMax);
  for (const NearbyMesh& m : w.bullet_->nearbyMeshes) {
    // A ray whose box misses the listed leaves' box in the world is handed none of them.
    if (m.listed && Apart(rayMin, rayMax, m.leavesMin, m.leavesMax)) continue;
    // Only where the walk would hand the mesh over: the ray passes its tree box.
    if (!ray.PassesTreeBox(*m.object)) continue;
    if (m.listed) {
      ray.ProcessListed(*m.object, m.localMin, m.localMax, w.bullet_->nearbyLeaves.data() + m.firstLeaf, m.leafCount);
    } else {
      ray.process(m.object->getBroadphaseHandle());
    }
  }
  if (!callback.hasHit() || callback.hitCollider == nullptr) return false;
  distance = callback.m_closestHitFraction * maxDistance;
  return true;
}

GameObject* RaycastHit::gameObject() const { return collider != nullptr ? &collider->gameObject() : nullptr; }

}  // namespace vk::engine
