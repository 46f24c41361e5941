#include "engine/physics/sphere_mesh_algorithm.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/mesh_triangle_pass.h"
#include "engine/physics/plane_early_out.h"

namespace vk::engine {

namespace {

// Bullet's sphere-triangle test (SphereTriangleDetector::collide), expression for expression, on the
// triangle's corners and the sphere's centre in the mesh's space. True with the contact when the sphere
// is within the threshold of the triangle.
bool SphereTriangleContact(const btVector3* vertices, const btVector3& sphereCenter, btScalar radius,
                           btScalar contactBreakingThreshold, btVector3& point, btVector3& resultNormal, btScalar& depth) {
  btScalar radiusWithThreshold = radius + contactBreakingThreshold;
  btVector3 normal = (vertices[1] - vertices[0]).cross(vertices[2] - vertices[0]);
  btScalar l2 = normal.length2();
  bool hasContact = false;
  btVector3 contactPoint;
  if (l2 >= SIMD_EPSILON * SIMD_EPSILON) {
    normal /= btSqrt(l2);
    btVector3 p1ToCentre = sphereCenter - vertices[0];
    btScalar distanceFromPlane = p1ToCentre.dot(normal);
    if (distanceFromPlane < btScalar(0.)) {
      distanceFromPlane *= btScalar(-1.);
      normal *= btScalar(-1.);
    }
    if (distanceFromPlane < radiusWithThreshold) {
      // Inside the triangle's prism (SphereTriangleDetector::pointInTriangle)?
      btVector3 edge1(vertices[1] - vertices[0]);
      btVector3 edge2(vertices[2] - vertices[1]);
      btVector3 edge3(vertices[0] - vertices[2]);
      btVector3 p1_to_p(sphereCenter - vertices[0]);
      btVector3 p2_to_p(sphereCenter - vertices[1]);
      btVector3 p3_to_p(sphereCenter - vertices[2]);
      btVector3 edge1_normal(edge1.cross(normal));
      btVector3 edge2_normal(edge2.cross(normal));
      btVector3 edge3_normal(edge3.cross(normal));
      btScalar r1 = edge1_normal.dot(p1_to_p);
      btScalar r2 = edge2_normal.dot(p2_to_p);
      btScalar r3 = edge3_normal.dot(p3_to_p);
      if ((r1 > 0 && r2 > 0 && r3 > 0) || (r1 <= 0 && r2 <= 0 && r3 <= 0)) {
        hasContact = true;
        contactPoint = sphereCenter - normal * distanceFromPlane;
      } else {
        // The capsules round the edges (SegmentSqrDistance): the nearest edge within reach wins.
        btScalar contactCapsuleRadiusSqr = radiusWithThreshold * radiusWithThreshold;
        for (int i = 0; i < 3; i++) {
          const btVector3& from = vertices[i];
          const btVector3& to = vertices[(i + 1) % 3];
          btVector3 diff = sphereCenter - from;
          btVector3 v = to - from;
          btScalar t = v.dot(diff);
          if (t > 0) {
            btScalar dotVV = v.dot(v);
            if (t < dotVV) {
              t /= dotVV;
              diff -= t * v;
            } else {
              t = 1;
              diff -= v;
            }
          } else {
            t = 0;
          }
          btVector3 nearestOnEdge = from + t * v;
          btScalar distanceSqr = diff.dot(diff);
          if (distanceSqr < contactCapsuleRadiusSqr) {
            contactCapsuleRadiusSqr = distanceSqr;
            hasContact = true;
            contactPoint = nearestOnEdge;
          }
        }
      }
    }
  }
  if (!hasContact) return false;
  btVector3 contactToCentre = sphereCenter - contactPoint;
  btScalar distanceSqr = contactToCentre.length2();
  if (!(distanceSqr < radiusWithThreshold * radiusWithThreshold)) return false;
  if (distanceSqr > SIMD_EPSILON) {
    btScalar distance = btSqrt(distanceSqr);
    resultNormal = contactToCentre;
    resultNormal.normalize();
    point = contactPoint;
    depth = -(radius - distance);
  } else {
    resultNormal = normal;
    point = contactPoint;
    depth = -radius;
  }
  return true;
}

// One sphere's pass over the mesh's triangles near it: Bullet's steps for each (the triangle's box test,
// the early out on the triangle's plane, the sphere-triangle detector into the same manifold), each
// Bullet's own expression in its order, so the floating-point results match the general path exactly.
// The detector is a pure function of the triangle and the sphere, so it runs first: a triangle it finds
// no contact with costs nothing more, as the early out could only have dropped it sooner.
struct SphereTriangles : MeshTrianglePass {
  using MeshTrianglePass::MeshTrianglePass;

  btMatrix3x3 sphereBasisInverse;  // the same for every triangle: computed once, when a triangle first needs it
  bool basisInverseKnown = false;
  btVector3 sphereInMesh;          // the sphere's centre in the mesh's space, as the detector takes it
  btScalar radius = 0;

  // Bullet's early out: false when the sphere lies wholly on one side of the triangle's plane, beyond
  // the threshold (btSphereShape's supporting vertex written out).
  // A sphere's far supporting point is its near one mirrored through the centre, except for a degenerate
  // direction, which takes Bullet's steps.
  bool NearPlane(const btVector3* triangle) {
    btVector3 normal, v0;
    InWorld(triangle, normal, v0);
    if (!basisInverseKnown) {
      sphereBasisInverse = partWrap->getWorldTransform().getBasis().inverse();
      basisInverseKnown = true;
    }
    const btTransform& spherePose = partWrap->getWorldTransform();
    btVector3 direction = sphereBasisInverse * normal;
    if (direction.length2() < SIMD_EPSILON * SIMD_EPSILON) {
      // btSphereShape::localGetSupportingVertex, side by side.
      return NearPlaneInFull(normal, v0, [this](const btVector3& n) {
        btVector3 d = sphereBasisInverse * n;
        btVector3 localPt(0, 0, 0);
        if (d.length2() < SIMD_EPSILON * SIMD_EPSILON) d.setValue(-1, -1, -1);
        d.normalize();
        localPt += radius * d;
        return localPt;
      });
    }
    direction.normalize();
    btVector3 localPt(0, 0, 0);
    localPt += radius * direction;
    // The supporting point's offset from the centre, as the pose's product forms it before the origin.
    const btVector3 offset = localPt.dot3(spherePose.getBasis()[0], spherePose.getBasis()[1], spherePose.getBasis()[2]);
    return NearBothSidesOfPlane(normal, v0, offset, spherePose.getOrigin(), threshold);
  }

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    btVector3 room[3];
    triangle = Scaled(triangle, room);
    if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;

    if (resultOut->m_closestPointDistanceThreshold > 0) {
      // A closest-point query: the dispatcher's own algorithm, as Bullet runs it.
      if (NearPlane(triangle)) RunDispatcherAlgorithm(triangle, partId, triangleIndex);
      return;
    }
    btVector3 point, normal;
    btScalar depth = 0;
    if (!SphereTriangleContact(triangle, sphereInMesh, radius, threshold, point, normal, depth)) return;
    if (!NearPlane(triangle)) return;

    MeshTriangleWrap triangleWrap(meshWrap, triangle, triangleMargin, partId, triangleIndex, resultOut);
    // The sphere-triangle algorithm on the shared manifold (it owns none, so it does not refresh).
    resultOut->setPersistentManifold(manifold);
    const btTransform& transformB = meshWrap->getWorldTransform();
    resultOut->addContactPoint(transformB.getBasis() * normal, transformB * point, depth);
  }
};

}  // namespace

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
  const btCollisionObjectWrapper* sphereWrap = body0;
  const btCollisionObjectWrapper* meshWrap = body1;

  SphereTriangles triangles(sphereWrap, meshWrap, dispatchInfo, resultOut, manifold_, m_dispatcher);
  const btTransform& meshPose = meshWrap->getWorldTransform();
  const btTransform& spherePose = sphereWrap->getWorldTransform();
  // The detector's view: the sphere in the triangle's frame (the mesh's), the same for every triangle
  // (the origin of meshPose.inverseTimes(spherePose), without the rotation nothing reads).
  triangles.sphereInMesh = (spherePose.getOrigin() - meshPose.getOrigin()) * meshPose.getBasis();
  const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
  triangles.radius = sphere->getRadius();
  // The sphere's box in the mesh's space: btSphereShape::getAabb of (meshPose.inverse() * spherePose),
  // whose centre is all it reads.
  const btVector3 center = meshPose.inverse() * spherePose.getOrigin();
  const btScalar margin = sphere->getMargin();
  const btVector3 extent(margin, margin, margin);
  triangles.aabbMin = center - extent;
  triangles.aabbMax = center + extent;
  triangles.Run();
}

}  // namespace vk::engine
