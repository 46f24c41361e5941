#pragma once
// Bullet's scaled triangle mesh, remembering its last world box. Bullet asks a mesh for its box in the
// world many times a step (a compound body's contact test asks once per part and again per part when
// it prunes, against scenery that never moves); the box is a pure function of the pose, the scale and
// the mesh's own box and margin, so an unchanged question gets the same bits without the work.
// Internal to the physics world (Bullet types).

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace vk::engine {

class ScaledMeshShape : public btScaledBvhTriangleMeshShape {
 public:
  ScaledMeshShape(btBvhTriangleMeshShape* mesh, const btVector3& scaling) : btScaledBvhTriangleMeshShape(mesh, scaling) {}

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
  void setLocalScaling(const btVector3& scaling) override;

 private:
  // What the last box was computed from, compared byte for byte.
  struct Key {
    btTransform pose;
    btVector3 meshMin, meshMax;  // the mesh's local box
    btScalar margin;
  };

  mutable bool cached_ = false;
  mutable Key key_;
  mutable btVector3 min_, max_;
};

}  // namespace vk::engine
