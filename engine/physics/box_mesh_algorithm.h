#pragma once
// Bullet's collision algorithm for a box (the car's body part of its compound) against a static
// triangle mesh, with less work around each triangle: Bullet's convex-against-concave algorithm inverts
// the box's rotation twice for every triangle near the box, for the early out on the triangle's plane,
// and asks for the box's supporting vertex through a virtual call each time. This one runs the same
// steps in the same order (the triangle's box test, the early out on both sides of the triangle's
// plane, then for a triangle that passes the dispatcher's own box-triangle algorithm into the same
// manifold) with the inverse and the box's extents worked out once per test, so every contact point is
// the same to the last bit. A scaled mesh's triangles come straight from its grid, scaled here as
// Bullet's callback in between scales them. Internal to the physics world (Bullet types).

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace vk::engine {

class BoxMeshAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  // body0 is the box, body1 the mesh, as the dispatcher's table for that order of shapes has them.
  BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                   const btCollisionObjectWrapper* body1);
  ~BoxMeshAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1.);  // asked only by continuous dispatch; the world dispatches discretely
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* manifold_;
};

}  // namespace vk::engine
