#pragma once
// What the world's in-place algorithms for one convex part against a static triangle mesh share in their
// pass over the mesh's triangles, as Bullet's convex-against-concave callback does it: the part's box in
// the mesh's space grown by the triangles' margin, the walk of the triangles in that box (a scaled mesh's
// straight from its grid, each triangle scaled here as Bullet's callback in between scales it), the
// dispatcher's own algorithm for a triangle, and the refresh of the pair's manifold afterwards. Each
// part's test of a triangle is its own (processTriangle). Internal to the physics world (Bullet types).

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/grid_triangle_mesh_shape.h"
#include "engine/physics/mesh_triangle_wrap.h"

namespace vk::engine {

struct MeshTrianglePass : btTriangleCallback {
  const btCollisionObjectWrapper* partWrap = nullptr;
  const btCollisionObjectWrapper* meshWrap = nullptr;
  const btDispatcherInfo* dispatchInfo = nullptr;
  btManifoldResult* resultOut = nullptr;
  btPersistentManifold* manifold = nullptr;
  btDispatcher* dispatcher = nullptr;
  btScalar triangleMargin = 0;
  btScalar threshold = 0;  // the manifold's breaking threshold plus the closest-point distance
  btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};  // the part's box in the mesh's space
  // Set when the triangles come from a scaled mesh's own mesh: they are scaled here, as Bullet's
  // callback in between would scale them.
  bool scaled = false;
  btVector3 scaling{1, 1, 1};

  // The pass of `part` (body0 of the pair) over `mesh` (body1), into the pair's manifold.
  MeshTrianglePass(const btCollisionObjectWrapper* part, const btCollisionObjectWrapper* mesh, const btDispatcherInfo& info,
                   btManifoldResult* result, btPersistentManifold* pairManifold, btDispatcher* pairDispatcher)
      : partWrap(part),
        meshWrap(mesh),
        dispatchInfo(&info),
        resultOut(result),
        manifold(pairManifold),
        dispatcher(pairDispatcher),
        triangleMargin(static_cast<const btConcaveShape*>(mesh->getCollisionShape())->getMargin()),
        threshold(pairManifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold) {}

  // The triangle as the part's test takes it: scaled into `room` when the mesh is scaled.
  btVector3* Scaled(btVector3* triangle, btVector3* room) const {
    if (!scaled) return triangle;
    room[0] = triangle[0] * scaling;
    room[1] = triangle[1] * scaling;
    room[2] = triangle[2] * scaling;
    return room;
  }

  // The triangle's unit normal and first corner in the world, as Bullet's early out on the triangle's
  // plane takes them.
  void InWorld(const btVector3* triangle, btVector3& normal, btVector3& corner) const {
    const btTransform& meshPose = meshWrap->getWorldTransform();
    corner = meshPose * triangle[0];
    const btVector3 v1 = meshPose * triangle[1];
    const btVector3 v2 = meshPose * triangle[2];
    normal = (v1 - corner).cross(v2 - corner);
    normal.normalize();
  }

  // Bullet's early out, step by step: false when the part lies wholly on one side of the triangle's
  // plane, beyond the threshold. `support(normal)` is the part's supporting point toward that side of
  // the plane, in the part's own space.
  template <class Support>
  bool NearPlaneInFull(btVector3 normal, const btVector3& corner, Support support) const {
    for (int side = 0; side < 2; ++side) {
      if (side == 1) normal *= -1;
      btVector3 worldPt = partWrap->getWorldTransform() * support(normal);
      btScalar distPt = normal.dot(worldPt);
      btScalar distTr = normal.dot(corner);
      btScalar dist = distTr - distPt;
      if (dist > threshold) return false;
    }
    return true;
  }

  // The dispatcher's algorithm for the part against the triangle, run once as Bullet runs it: with the
  // pair's manifold for contacts, or none for a closest-point query.
  void RunDispatcherAlgorithm(btVector3* triangle, int partId, int triangleIndex) {
    MeshTriangleWrap triangleWrap(meshWrap, triangle, triangleMargin, partId, triangleIndex, resultOut);
    btCollisionAlgorithm* algorithm =
        resultOut->m_closestPointDistanceThreshold > 0
            ? dispatcher->findAlgorithm(partWrap, triangleWrap.Wrap(), nullptr, BT_CLOSEST_POINT_ALGORITHMS)
            : dispatcher->findAlgorithm(partWrap, triangleWrap.Wrap(), manifold, BT_CONTACT_POINT_ALGORITHMS);
    algorithm->processCollision(partWrap, triangleWrap.Wrap(), *dispatchInfo, resultOut);
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
  }

  // Grows [aabbMin, aabbMax] (the part's box in the mesh's space, set by the caller) by the triangles'
  // margin, hands every triangle in it to processTriangle and refreshes the manifold.
  void Run() {
    resultOut->setPersistentManifold(manifold);
    const btScalar extraMargin = triangleMargin + resultOut->m_closestPointDistanceThreshold;
    const btVector3 extra(extraMargin, extraMargin, extraMargin);
    aabbMax += extra;
    aabbMin -= extra;
    manifold->setBodies(partWrap->getCollisionObject(), meshWrap->getCollisionObject());
    const auto* concave = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    const GridTriangleMeshShape* grid = nullptr;
    btVector3 localMin, localMax;
    if (GridTriangleMeshShape::UnscaledQuery(concave, aabbMin, aabbMax, grid, scaling, localMin, localMax)) {
      // A unit scale changes no bit (x * 1 is x): its triangles are taken as they come.
      scaled = scaling != btVector3(1, 1, 1);
      grid->processAllTriangles(this, localMin, localMax);
    } else {
      concave->processAllTriangles(this, aabbMin, aabbMax);
    }
    resultOut->refreshContactPoints();
  }
};

}  // namespace vk::engine
