#pragma once
// What the world's in-place algorithms for one convex part against a static triangle mesh share with
// Bullet's convex-against-concave algorithm: one manifold from the dispatcher's pool for the pair, made
// and cleared as the algorithm is made, cleared and released with it; and the factory the dispatcher's
// table holds, which makes the algorithm in the dispatcher's own pool. Internal to the physics world
// (Bullet types).

#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace vk::engine {

class MeshPairAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  // body0 is the convex part, body1 the mesh, as the dispatcher's table for that order of shapes has them.
  MeshPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                    const btCollisionObjectWrapper* body1)
      : btActivatingCollisionAlgorithm(ci, body0, body1) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    m_dispatcher->clearManifold(manifold_);
  }
  ~MeshPairAlgorithm() override {
    m_dispatcher->clearManifold(manifold_);
    m_dispatcher->releaseManifold(manifold_);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1.);  // asked only by continuous dispatch; the world dispatches discretely
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

  template <class Algorithm>
  struct CreateFuncOf : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
      void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
      return new (memory) Algorithm(ci, body0, body1);
    }
  };

 protected:
  btPersistentManifold* manifold_;
};

}  // namespace vk::engine
