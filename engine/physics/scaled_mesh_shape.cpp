#include "engine/physics/scaled_mesh_shape.h"

#include <cstring>

namespace vk::engine {

void ScaledMeshShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
  const btBvhTriangleMeshShape* mesh = getChildShape();
  const btScalar margin = mesh->getMargin();
  // A pose with other padding bytes than the last is only a miss: the box is computed again.
  if (!cached_ || std::memcmp(&t, &key_.pose, sizeof t) != 0 ||
      std::memcmp(&mesh->getLocalAabbMin(), &key_.meshMin, sizeof key_.meshMin) != 0 ||
      std::memcmp(&mesh->getLocalAabbMax(), &key_.meshMax, sizeof key_.meshMax) != 0 ||
      std::memcmp(&margin, &key_.margin, sizeof margin) != 0) {
    btScaledBvhTriangleMeshShape::getAabb(t, min_, max_);
    key_.pose = t;
    key_.meshMin = mesh->getLocalAabbMin();
    key_.meshMax = mesh->getLocalAabbMax();
    key_.margin = margin;
    cached_ = true;
  }
  aabbMin = min_;
  aabbMax = max_;
}

void ScaledMeshShape::setLocalScaling(const btVector3& scaling) {
  cached_ = false;
  btScaledBvhTriangleMeshShape::setLocalScaling(scaling);
}

}  // namespace vk::engine
