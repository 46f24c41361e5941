#include "engine/physics/sphere_mesh_algorithm.h"

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

namespace vk::engine {

namespace {

// One sphere's pass over the mesh's triangles near it. Each step is Bullet's own expression, in its
// order, so the floating-point results match the general path exactly.
struct SphereTriangles : btTriangleCallback {
  const btCollisionObjectWrapper* sphereWrap;
  const btCollisionObjectWrapper* meshWrap;
  const btDispatcherInfo* dispatchInfo;
  btManifoldResult* resultOut;
  btPersistentManifold* manifold;
  btDispatcher* dispatcher;
  btScalar triangleMargin;
  btVector3 aabbMin, aabbMax;
  btMatrix3x3 sphereBasisInverse;  // the same for every triangle: computed once

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;

    // Bullet's early out: the sphere wholly on one side of the triangle's plane, beyond the threshold.
    {
      const btVector3 v0 = meshWrap->getWorldTransform() * triangle[0];
      const btVector3 v1 = meshWrap->getWorldTransform() * triangle[1];
      const btVector3 v2 = meshWrap->getWorldTransform() * triangle[2];
      btVector3 normal = (v1 - v0).cross(v2 - v0);
      normal.normalize();
      const btConvexShape* convex = static_cast<const btConvexShape*>(sphereWrap->getCollisionShape());
      btVector3 localPt = convex->localGetSupportingVertex(sphereBasisInverse * normal);
      btVector3 worldPt = sphereWrap->getWorldTransform() * localPt;
      btScalar distPt = normal.dot(worldPt);
      btScalar distTr = normal.dot(v0);
      btScalar threshold = manifold->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;
      btScalar dist = distTr - distPt;
      if (dist > threshold) return;
      normal *= -1;
      localPt = convex->localGetSupportingVertex(sphereBasisInverse * normal);
      worldPt = sphereWrap->getWorldTransform() * localPt;
      distPt = normal.dot(worldPt);
      distTr = normal.dot(v0);
      dist = distTr - distPt;
      if (dist > threshold) return;
    }

    btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
    shape.setMargin(triangleMargin);
    btCollisionObjectWrapper triangleWrap(meshWrap, &shape, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(),
                                          partId, triangleIndex);
    const btCollisionObjectWrapper* saved = nullptr;
    bool meshFirst = resultOut->getBody0Internal() == meshWrap->getCollisionObject();
    if (meshFirst) {
      saved = resultOut->getBody0Wrap();
      resultOut->setBody0Wrap(&triangleWrap);
      resultOut->setShapeIdentifiersA(partId, triangleIndex);
    } else {
      saved = resultOut->getBody1Wrap();
      resultOut->setBody1Wrap(&triangleWrap);
      resultOut->setShapeIdentifiersB(partId, triangleIndex);
    }

    if (resultOut->m_closestPointDistanceThreshold > 0) {
      // A closest-point query: the dispatcher's own algorithm, as Bullet runs it.
      btCollisionAlgorithm* algorithm = dispatcher->findAlgorithm(sphereWrap, &triangleWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
      algorithm->processCollision(sphereWrap, &triangleWrap, *dispatchInfo, resultOut);
      algorithm->~btCollisionAlgorithm();
      dispatcher->freeCollisionAlgorithm(algorithm);
    } else {
      // The sphere-triangle algorithm on the shared manifold (it owns none, so it does not refresh).
      resultOut->setPersistentManifold(manifold);
      auto* sphere = const_cast<btSphereShape*>(static_cast<const btSphereShape*>(sphereWrap->getCollisionShape()));
      SphereTriangleDetector detector(sphere, &shape,
                                      manifold->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold);
      btDiscreteCollisionDetectorInterface::ClosestPointInput input;
      input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
      input.m_transformA = sphereWrap->getWorldTransform();
      input.m_transformB = triangleWrap.getWorldTransform();
      detector.getClosestPoints(input, *resultOut, dispatchInfo->m_debugDraw, false);
    }

    if (meshFirst) {
      resultOut->setBody0Wrap(saved);
    } else {
      resultOut->setBody1Wrap(saved);
    }
  }
};

}  // namespace

SphereMeshAlgorithm::SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {
  // The manifold from the dispatcher's pool, sphere first, as Bullet's algorithm makes it.
  manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  m_dispatcher->clearManifold(manifold_);
}

SphereMeshAlgorithm::~SphereMeshAlgorithm() {
  m_dispatcher->clearManifold(manifold_);
  m_dispatcher->releaseManifold(manifold_);
}

void SphereMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) { manifolds.push_back(manifold_); }

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
  const btCollisionObjectWrapper* sphereWrap = body0;
  const btCollisionObjectWrapper* meshWrap = body1;
  const auto* concave = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());

  SphereTriangles triangles;
  triangles.sphereWrap = sphereWrap;
  triangles.meshWrap = meshWrap;
  triangles.dispatchInfo = &dispatchInfo;
  triangles.resultOut = resultOut;
  triangles.manifold = manifold_;
  triangles.dispatcher = m_dispatcher;
  triangles.triangleMargin = concave->getMargin();
  triangles.sphereBasisInverse = sphereWrap->getWorldTransform().getBasis().inverse();

  resultOut->setPersistentManifold(manifold_);
  // The sphere's box in the mesh's space, grown by the triangles' margin.
  btTransform sphereInMesh = meshWrap->getWorldTransform().inverse() * sphereWrap->getWorldTransform();
  sphereWrap->getCollisionShape()->getAabb(sphereInMesh, triangles.aabbMin, triangles.aabbMax);
  btScalar extraMargin = triangles.triangleMargin + resultOut->m_closestPointDistanceThreshold;
  btVector3 extra(extraMargin, extraMargin, extraMargin);
  triangles.aabbMax += extra;
  triangles.aabbMin -= extra;

  manifold_->setBodies(sphereWrap->getCollisionObject(), meshWrap->getCollisionObject());
  concave->processAllTriangles(&triangles, triangles.aabbMin, triangles.aabbMax);
  resultOut->refreshContactPoints();
}

btCollisionAlgorithm* SphereMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
  return new (memory) SphereMeshAlgorithm(ci, body0, body1);
}

}  // namespace vk::engine
