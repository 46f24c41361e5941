#include "engine/physics/box_mesh_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/grid_triangle_mesh_shape.h"
#include "engine/physics/mesh_triangle_wrap.h"
#include "engine/physics/plane_early_out.h"


namespace vk::engine {

namespace {

// One box's pass over the mesh's triangles near it: btConvexTriangleCallback's steps for each, each
// Bullet's own expression in its order.
struct BoxTriangles : btTriangleCallback {
  const btCollisionObjectWrapper* boxWrap;
  const btCollisionObjectWrapper* meshWrap;
  const btDispatcherInfo* dispatchInfo;
  btManifoldResult* resultOut;
  btPersistentManifold* manifold;
  btDispatcher* dispatcher;
  btScalar triangleMargin;
  btVector3 aabbMin, aabbMax;
  btMatrix3x3 boxBasisInverse;  // the same for every triangle: computed once
  btVector3 halfExtents;        // the box's with its margin, as its supporting vertex takes them
  btScalar threshold;           // the manifold's breaking threshold plus the closest-point distance
  // Set when the triangles come from a scaled mesh's own mesh: they are scaled here, as Bullet's
  // callback in between would scale them.
  bool scaled = false;
  btVector3 scaling{1, 1, 1};

  // btBoxShape::localGetSupportingVertex on the box's fixed extents.
  btVector3 Support(const btVector3& v) const {
    return btVector3(btFsels(v.x(), halfExtents.x(), -halfExtents.x()), btFsels(v.y(), halfExtents.y(), -halfExtents.y()),
                     btFsels(v.z(), halfExtents.z(), -halfExtents.z()));
  }

  // Bullet's early out: false when the box lies wholly on one side of the triangle's plane, beyond
  // the threshold.
  // A box's far supporting corner is its near one mirrored through the centre unless a component of the
  // direction is zero or NaN (the supporting vertex takes the same half for both): those take Bullet's
  // steps.
  bool NearPlane(const btVector3* triangle) const {
    const btTransform& meshPose = meshWrap->getWorldTransform();
    const btVector3 v0 = meshPose * triangle[0];
    const btVector3 v1 = meshPose * triangle[1];
    const btVector3 v2 = meshPose * triangle[2];
    btVector3 normal = (v1 - v0).cross(v2 - v0);
    normal.normalize();
    const btVector3 direction = boxBasisInverse * normal;
    auto nonZero = [](btScalar v) { return v < 0 || v > 0; };  // and not NaN
    if (nonZero(direction.x()) && nonZero(direction.y()) && nonZero(direction.z())) {
      const btTransform& boxPose = boxWrap->getWorldTransform();
      const btVector3 localPt = Support(direction);
      // The corner's offset from the centre, as the pose's product forms it before the origin.
      const btVector3 offset = localPt.dot3(boxPose.getBasis()[0], boxPose.getBasis()[1], boxPose.getBasis()[2]);
      return NearBothSidesOfPlane(normal, v0, offset, boxPose.getOrigin(), threshold);
    }
    for (int side = 0; side < 2; ++side) {
      if (side == 1) normal *= -1;
      btVector3 localPt = Support(boxBasisInverse * normal);
      btVector3 worldPt = boxWrap->getWorldTransform() * localPt;
      btScalar distPt = normal.dot(worldPt);
      btScalar distTr = normal.dot(v0);
      btScalar dist = distTr - distPt;
      if (dist > threshold) return false;
    }
    return true;
  }

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    btVector3 scaledTriangle[3];
    if (scaled) {
      scaledTriangle[0] = triangle[0] * scaling;
      scaledTriangle[1] = triangle[1] * scaling;
      scaledTriangle[2] = triangle[2] * scaling;
      triangle = scaledTriangle;
    }
    if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;
    if (!NearPlane(triangle)) return;

    // The dispatcher's box-triangle algorithm, as Bullet runs it.
    MeshTriangleWrap triangleWrap(meshWrap, triangle, triangleMargin, partId, triangleIndex, resultOut);
    btCollisionAlgorithm* algorithm =
        resultOut->m_closestPointDistanceThreshold > 0
            ? dispatcher->findAlgorithm(boxWrap, triangleWrap.Wrap(), nullptr, BT_CLOSEST_POINT_ALGORITHMS)
            : dispatcher->findAlgorithm(boxWrap, triangleWrap.Wrap(), manifold, BT_CONTACT_POINT_ALGORITHMS);
    algorithm->processCollision(boxWrap, triangleWrap.Wrap(), *dispatchInfo, resultOut);
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
  }
};

}  // namespace

void BoxMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
  const btCollisionObjectWrapper* boxWrap = body0;
  const btCollisionObjectWrapper* meshWrap = body1;
  const auto* concave = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

  BoxTriangles triangles;
  triangles.boxWrap = boxWrap;
  triangles.meshWrap = meshWrap;
  triangles.dispatchInfo = &dispatchInfo;
  triangles.resultOut = resultOut;
  triangles.manifold = manifold_;
  triangles.dispatcher = m_dispatcher;
  triangles.triangleMargin = concave->getMargin();
  triangles.boxBasisInverse = boxWrap->getWorldTransform().getBasis().inverse();
  btScalar margin = box->getMargin();
  triangles.halfExtents = box->getHalfExtentsWithoutMargin();
  triangles.halfExtents += btVector3(margin, margin, margin);
  triangles.threshold = manifold_->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;

  resultOut->setPersistentManifold(manifold_);
  // The box's box in the mesh's space, grown by the triangles' margin.
  btTransform boxInMesh = meshWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform();
  box->getAabb(boxInMesh, triangles.aabbMin, triangles.aabbMax);
  btScalar extraMargin = triangles.triangleMargin + resultOut->m_closestPointDistanceThreshold;
  btVector3 extra(extraMargin, extraMargin, extraMargin);
  triangles.aabbMax += extra;
  triangles.aabbMin -= extra;

  manifold_->setBodies(boxWrap->getCollisionObject(), meshWrap->getCollisionObject());
  const GridTriangleMeshShape* grid = nullptr;
  btVector3 localMin, localMax;
  if (GridTriangleMeshShape::UnscaledQuery(concave, triangles.aabbMin, triangles.aabbMax, grid, triangles.scaling, localMin,
                                           localMax)) {
    // A unit scale changes no bit (x * 1 is x): its triangles are taken as they come.
    triangles.scaled = triangles.scaling != btVector3(1, 1, 1);
    grid->processAllTriangles(&triangles, localMin, localMax);
  } else {
    concave->processAllTriangles(&triangles, triangles.aabbMin, triangles.aabbMax);
  }
  resultOut->refreshContactPoints();
}

}  // namespace vk::engine
