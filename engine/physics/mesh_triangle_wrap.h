#pragma once
// One triangle of a static mesh standing in for the mesh in a contact result, as Bullet's
// convex-against-concave callback hands it to a per-triangle algorithm: a triangle shape with the
// mesh's margin, wrapped with the mesh's object, transform and the triangle's ids, put in the mesh's
// place in the result (with its shape ids) for as long as this lives. Internal to the physics world
// (Bullet types).

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace vk::engine {

class MeshTriangleWrap {
 public:
  MeshTriangleWrap(const btCollisionObjectWrapper* meshWrap, const btVector3* triangle, btScalar margin, int partId,
                   int triangleIndex, btManifoldResult* result)
      : shape_(triangle[0], triangle[1], triangle[2]),
        wrap_(meshWrap, &shape_, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(), partId, triangleIndex),
        result_(result),
        meshFirst_(result->getBody0Internal() == meshWrap->getCollisionObject()) {
    shape_.setMargin(margin);
    if (meshFirst_) {
      saved_ = result->getBody0Wrap();
      result->setBody0Wrap(&wrap_);
      result->setShapeIdentifiersA(partId, triangleIndex);
    } else {
      saved_ = result->getBody1Wrap();
      result->setBody1Wrap(&wrap_);
      result->setShapeIdentifiersB(partId, triangleIndex);
    }
  }
  ~MeshTriangleWrap() {
    if (meshFirst_) {
      result_->setBody0Wrap(saved_);
    } else {
      result_->setBody1Wrap(saved_);
    }
  }
  MeshTriangleWrap(const MeshTriangleWrap&) = delete;
  MeshTriangleWrap& operator=(const MeshTriangleWrap&) = delete;

  const btCollisionObjectWrapper* Wrap() const { return &wrap_; }

 private:
  btTriangleShape shape_;
  btCollisionObjectWrapper wrap_;
  btManifoldResult* result_;
  bool meshFirst_;
  const btCollisionObjectWrapper* saved_ = nullptr;
};

}  // namespace vk::engine
