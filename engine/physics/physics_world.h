#pragma once
// The physics world: a Bullet dynamics world driven by the frame loop. Add it to the Runtime as a
// system; each fixed step of the loop (0.02 s) runs exactly one simulation step, so at time scale 0
// nothing moves. One world exists at a time (PhysicsWorld::TryInstance); colliders and bodies that are
// enabled while it exists join it, and it must exist before them.
//
// One step, in this order: poses set on transforms from outside are taken over; pending moves apply;
// one simulation step of the given length; body poses are written back to their objects; then trigger
// enter/exit and collision enter/stay/exit callbacks, pair by pair, to the listener components of each
// side (found once per object, see ContactListeners).
//
// Cost: a ray never tests an object none of whose colliders is on a layer of its mask (the car's own body for
// the car's rays), walks the broadphase's trees as Bullet does on a kept stack (a short ray finds the scenery
// through SceneryRayIndex instead), and reaches a mesh through the grid over its tree (GridTriangleMeshShape);
// the nearest hit is that of Bullet's own ray test, bit for bit (in an exact tie between two objects a short
// ray may report the other). A yes-or-no ray tries the scenery triangles such rays hit last first, and rays
// inside one box (RaysIn) test only what may reach into it. Scenery poses are asked again only after a watched
// transform changed (Transform::Watch). A body of several parts meets a mesh through CompoundMeshAlgorithm, a
// sphere (a wheel) through SphereMeshAlgorithm, a box (the car's body) through BoxMeshAlgorithm, a new contact
// on a mesh is corrected at inner edges only where that can change it (AdjustInternalEdgeContacts), and the
// contacts are solved by ContactSolver: all run Bullet's own steps with less around them, so every contact and
// impulse is Bullet's to the last bit. The steady step allocates nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector3.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collision.h"
#include "engine/physics/contact_listeners.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/scenery_ray_index.h"
#include "engine/scene/runtime.h"

class btCollisionObject;
struct btDbvtNode;

namespace vk::engine {

class Collider;
class RigidBody;

class PhysicsWorld : public IFrameSystem {
 public:
  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  static PhysicsWorld* TryInstance() { return instance_; }

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);

  // The first non-trigger surface along the ray within maxDistance whose object's layer is in layerMask.
  // A ray that starts inside a convex shape may report it at distance 0. `direction` need not be unit.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask = -1);
  // Only whether there is such a surface. The scenery triangles the last of these rays hit are tried
  // first: a wheel's ray down mostly meets the triangle it met a step before, and any hit answers it.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask = -1);

  // Whether a non-trigger collider on a layer of layerMask may reach into the world box. False is
  // certain: no ray that stays inside the box can hit anything. True may be a near miss. Costs about
  // what one short ray does, so a caller with several rays in one place asks once before casting them.
  bool MayHit(const Bounds& box, int32_t layerMask = -1);

  // Several short rays that stay inside one box (a car's corner sweeps in a step): what may reach into
  // the box is found once, as MayHit finds it, and each ray then tests only that. The distance a ray
  // reports is Raycast's to the bit (only the distance: in an exact tie of two surfaces Raycast's
  // normal and collider could be the other's). A ray that leaves the box, or comes after the world
  // synced again or after a later RaysIn, is cast as Raycast casts it.
  class RayBox {
   public:
    // MayHit's answer for the box, negated: when empty, no ray inside the box hits anything.
    bool Empty() const { return empty_; }
    // Raycast's distance to the first surface along the ray within maxDistance, if there is one.
    bool Distance(Vector3 origin, Vector3 direction, float maxDistance, float& distance);

   private:
    friend class PhysicsWorld;
    RayBox() = default;

    PhysicsWorld* world_ = nullptr;
    Bounds box_{};
    float pad_ = 0.0f;
    int32_t layerMask_ = -1;
    bool empty_ = true;
    bool onlyMeshes_ = true;
    uint64_t gathering_ = 0;
    uint64_t syncs_ = 0;
  };
  RayBox RaysIn(const Bounds& box, int32_t layerMask = -1);

  // Brings shapes and poses up to date with the scene now (ray casts and steps do it themselves once per
  // fixed step or frame; call this after moving scenery within one).
  void SyncTransforms();

  void PhysicsStep(float seconds) override;
  int64_t StepCount() const { return stepCount_; }

 private:
  friend class Collider;
  friend class RigidBody;
  struct Bullet;
  struct Pair;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Rebuild(Collider& collider);
  void Rebuild(RigidBody& body);
  void SyncIfStale();
  // SyncTransforms; the colliders' poses only when `colliders` (the bodies' always).
  void Sync(bool colliders);
  void WriteBack();
  void ReportContacts();
  // The index over the scenery, built when it is stale; false when short rays cannot use it.
  bool SceneryIndexReady();
  // The index, when it can hand over the scenery of a MayHit or RaysIn box; nullptr when the trees must.
  SceneryRayIndex* NearScenery(const Bounds& box);
  // Scenery was added, removed or moved: what the rays keep about it is out of date.
  void SceneryChanged();
  // Raycast that also gives the mesh triangle hit (-1 for other shapes).
  bool Cast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, int& triangle);
  // Puts a scenery mesh's triangle a yes-or-no ray hit at the front of the recent hits.
  void Remember(const btCollisionObject* object, int triangle);
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
  // The components of the object that hears about a collider's contacts: its body's, or its own.
  static const std::vector<ContactListeners::Entry>& ListenersOf(Collider& c);

  static inline PhysicsWorld* instance_ = nullptr;

  std::unique_ptr<Bullet> bullet_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::vector<Collider*> colliders_;  // every enabled collider
  std::vector<RigidBody*> bodies_;
  std::vector<Pair> pairs_;           // pairs touching after the last step, sorted
  std::vector<Pair> previousPairs_;
  std::vector<ContactPoint> contactPool_;  // points of this step's pairs, reused from step to step
  Collision collision_;               // reused for every callback
  std::vector<const btDbvtNode*> nodeStack_;  // the broadphase walks of ray casts and MayHit
  SceneryRayIndex sceneryIndex_;              // short rays' way to the scenery
  // Scenery triangles the last yes-or-no rays hit (recentOrder_ lists them, the most recent first), each
  // with its corners in the world, its unit normal and its edges' inward normals, to pass over those a
  // ray plainly misses.
  struct RecentHit {
    const btCollisionObject* object;
    int triangle;
    Vector3 corners[3];
    Vector3 normal;
    Vector3 inward[3];
    Vector3 boxMin, boxMax;  // around the corners, kPlainMiss larger
    // Whether the segment plainly misses the triangle's plane or edges (a quick look in the world; the
    // mesh's own test decides every other case). The box is the caller's to look at first.
    bool PlainlyMissedBy(Vector3 from, Vector3 to) const;
    // Whether the segment plainly crosses the triangle: its ends lie on either side of the plane and it
    // meets the plane inside every edge, each by far more than any rounding (see Raycast).
    bool PlainlyHitBy(Vector3 from, Vector3 to) const;
  };
  std::array<RecentHit, 8> recentHits_{};
  // The slots of recentHits_, the most recent first; the first recentHitCount_ are in use.
  std::array<uint8_t, 8> recentOrder_{0, 1, 2, 3, 4, 5, 6, 7};
  size_t recentHitCount_ = 0;
  size_t triggerObjects_ = 0;                 // scenery triggers in Bullet, beside the indexed scenery
  int64_t stepCount_ = 0;
  int64_t syncedFrame_ = -1;
  int64_t syncedStep_ = -1;
  uint64_t syncs_ = 0;      // Sync calls, for RayBox to tell whether the world synced since
  uint64_t rayBoxes_ = 0;   // RaysIn calls: only the latest one's objects are kept
  uint64_t walkedChanges_ = ~uint64_t{0};  // Transform::WatchedChanges() at the last walk of the colliders
  bool structureDirty_ = true;
  bool aabbsCurrent_ = false;  // Bullet's boxes match every pose since the last sync
};

}  // namespace vk::engine
