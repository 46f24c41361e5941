#include "engine/physics/box_mesh_algorithm.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/mesh_triangle_pass.h"
#include "engine/physics/plane_early_out.h"

namespace vk::engine {

namespace {

// One box's pass over the mesh's triangles near it: btConvexTriangleCallback's steps for each, each
// Bullet's own expression in its order.
struct BoxTriangles : MeshTrianglePass {
  using MeshTrianglePass::MeshTrianglePass;

  btMatrix3x3 boxBasisInverse;  // the same for every triangle: computed once
  btVector3 halfExtents;        // the box's with its margin, as its supporting vertex takes them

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
    btVector3 normal, v0;
    InWorld(triangle, normal, v0);
    const btVector3 direction = boxBasisInverse * normal;
    auto nonZero = [](btScalar v) { return v < 0 || v > 0; };  // and not NaN
    if (nonZero(direction.x()) && nonZero(direction.y()) && nonZero(direction.z())) {
      const btTransform& boxPose = partWrap->getWorldTransform();
      const btVector3 localPt = Support(direction);
      // The corner's offset from the centre, as the pose's product forms it before the origin.
      const btVector3 offset = localPt.dot3(boxPose.getBasis()[0], boxPose.getBasis()[1], boxPose.getBasis()[2]);
      return NearBothSidesOfPlane(normal, v0, offset, boxPose.getOrigin(), threshold);
    }
    return NearPlaneInFull(normal, v0, [this](const btVector3& n) { return Support(boxBasisInverse * n); });
  }

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    btVector3 room[3];
    triangle = Scaled(triangle, room);
    if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;
    if (!NearPlane(triangle)) return;
    // The dispatcher's box-triangle algorithm, as Bullet runs it.
    RunDispatcherAlgorithm(triangle, partId, triangleIndex);
  }
};

}  // namespace

void BoxMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
  const btCollisionObjectWrapper* boxWrap = body0;
  const btCollisionObjectWrapper* meshWrap = body1;
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());

  BoxTriangles triangles(boxWrap, meshWrap, dispatchInfo, resultOut, manifold_, m_dispatcher);
  triangles.boxBasisInverse = boxWrap->getWorldTransform().getBasis().inverse();
  btScalar margin = box->getMargin();
  triangles.halfExtents = box->getHalfExtentsWithoutMargin();
  triangles.halfExtents += btVector3(margin, margin, margin);
  // The box's box in the mesh's space.
  btTransform boxInMesh = meshWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform();
  box->getAabb(boxInMesh, triangles.aabbMin, triangles.aabbMax);
  triangles.Run();
}

}  // namespace vk::engine
