#pragma once
// Bullet's early out before a convex shape's test against a mesh triangle (btConvexTriangleCallback):
// false when the shape lies wholly on one side of the triangle's plane, beyond the threshold. Bullet
// takes the shape's supporting point toward each side of the plane in turn. When the point toward the
// far side is the near one mirrored through the shape's centre, every term of the far side's test is
// the negation of one of the near side's (exact in floating point), so both sides are read from one
// supporting point. Internal to the physics world (Bullet types).

#include <LinearMath/btVector3.h>

namespace vk::engine {

// `normal`: the triangle's unit normal in the world, `corner`: one of its corners there. `offset`: the
// supporting point toward `normal`, as the shape's pose rotates it (before its origin is added), and
// `origin` the pose's origin.
inline bool NearBothSidesOfPlane(const btVector3& normal, const btVector3& corner, const btVector3& offset,
                                 const btVector3& origin, btScalar threshold) {
  const btScalar distTr = normal.dot(corner);
  if (distTr - normal.dot(offset + origin) > threshold) return false;
  // The far side: -normal, -offset; (-distTr) - (-(normal . (origin - offset))).
  return !(normal.dot(origin - offset) - distTr > threshold);
}

}  // namespace vk::engine
