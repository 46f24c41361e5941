#include "engine/physics/internal_edge_contacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vk::engine {

namespace {

// The triangle's info map, as btAdjustInternalEdgeContacts finds it, or nullptr.
const btTriangleInfoMap* InfoMapOf(const btCollisionObjectWrapper* triangleWrap) {
  const btCollisionShape* shape = triangleWrap->getCollisionObject()->getCollisionShape();
  const btBvhTriangleMeshShape* mesh = nullptr;
  if (shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    mesh = static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getChildShape();
  } else {
    mesh = static_cast<const btBvhTriangleMeshShape*>(shape);
  }
  return mesh->getTriangleInfoMap();
}

// Whether Bullet's correction with `w` as the triangle side leaves the point as it is. Bullet changes a
// point only when the distance it computes from the point to some edge is below the map's edge distance
// threshold. Here the distance to each edge's whole line (never more than to the edge) is taken in
// double from the same floats. Bullet's float distance is within half a unit in the last place of the
// coordinates (its nearest point on the edge is rounded there) plus a few of the edge's length and the
// distance itself of the true one; the margin is many times that (with the lengths in it bounded from
// above by their sums of components, so no root is taken).
bool LeavesUnchanged(const btManifoldPoint& point, const btCollisionObjectWrapper* w) {
  if (w->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return true;  // Bullet returns at once
  const btTriangleInfoMap* map = InfoMapOf(w);
  if (map == nullptr) return true;
  const btVector3* corners = static_cast<const btTriangleShape*>(w->getCollisionShape())->m_vertices1;
  const btVector3& p = point.m_localPointB;  // the point Bullet measures, whichever side the triangle is
  double c[4][3];
  double reach = 0.0;
  for (int k = 0; k < 3; ++k) {
    c[0][k] = corners[0][k];
    c[1][k] = corners[1][k];
    c[2][k] = corners[2][k];
    c[3][k] = p[k];
    reach = std::max(reach, std::max(std::max(std::fabs(c[0][k]), std::fabs(c[1][k])),
                                     std::max(std::fabs(c[2][k]), std::fabs(c[3][k]))));
  }
  const double eps = FLT_EPSILON;
  const double base = double(map->m_edgeDistanceThreshold) + 8.0 * eps * reach + 1e-6;
  for (int i = 0; i < 3; ++i) {
    const double* a = c[i];
    const double* b = c[(i + 1) % 3];
    const double e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double d[3] = {c[3][0] - a[0], c[3][1] - a[1], c[3][2] - a[2]};
    const double length2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    if (length2 < 1e-6) return false;  // Bullet takes a tiny edge for its first corner: leave it to Bullet
    const double x = e[1] * d[2] - e[2] * d[1], y = e[2] * d[0] - e[0] * d[2], z = e[0] * d[1] - e[1] * d[0];
    const double lengths = std::fabs(e[0]) + std::fabs(e[1]) + std::fabs(e[2]) + std::fabs(d[0]) + std::fabs(d[1]) +
                           std::fabs(d[2]);
    const double limit = base + 32.0 * eps * lengths;
    // |e x d| / |e| is the distance to the line.
    if (!(x * x + y * y + z * z > limit * limit * length2)) return false;
  }
  return true;
}

}  // namespace

bool AdjustInternalEdgeContacts(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0,
                                const btCollisionObjectWrapper* w1, int part1, int index1) {
  // Each call checks that its first object is the mesh's triangle and does nothing otherwise.
  if (!LeavesUnchanged(point, w0)) btAdjustInternalEdgeContacts(point, w0, w1, part0, index0);
  if (!LeavesUnchanged(point, w1)) btAdjustInternalEdgeContacts(point, w1, w0, part1, index1);
  return false;
}

}  // namespace vk::engine
