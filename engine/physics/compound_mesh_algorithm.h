#pragma once
// Bullet's collision algorithm for a compound body (the car: a box and four wheels) against a static
// triangle mesh, without the repeated work around its parts: Bullet's own asks for every part's pose and
// box, and the mesh's box, once when it tests the part and again when it prunes the parts that left the
// mesh's box. This one runs the same steps in the same order (the refresh of the parts' manifolds, the
// walk of the compound's tree, each part's test and algorithm, the pruning) and reuses those poses and
// boxes, which are pure functions of what does not change within the test, so every contact is the
// same to the last bit. Internal to the physics world (Bullet types).

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace vk::engine {

class CompoundMeshAlgorithm : public btCompoundCollisionAlgorithm {
 public:
  // A part's pose in the world and its box, worked out once per test.
  struct Part {
    bool known = false;
    btTransform pose = btTransform::getIdentity();
    btVector3 aabbMin{0, 0, 0};
    btVector3 aabbMax{0, 0, 0};
  };
  // The test's working arrays, kept by the create function: the dispatcher's pool holds an algorithm
  // only as large as the largest of Bullet's own. A test inside a test (a compound part of a compound)
  // finds them busy and runs Bullet's own.
  //
  // The parts' poses and boxes also carry over from one test to the next within a step (the car meets
  // several meshes, at one pose): they stay while the compound and its pose are those of the last test.
  // Shapes change only between steps, where a new shape may take an old one's address, so the world
  // calls Forget before each step.
  struct Scratch {
    bool busy = false;
    btNodeStack stack;
    btManifoldArray manifolds;
    btAlignedObjectArray<Part> parts;
    const btCollisionShape* partsOf = nullptr;  // the compound the parts were worked out for
    int partsRevision = 0;
    btTransform partsPose = btTransform::getIdentity();

    void Forget() { partsOf = nullptr; }
  };

  CompoundMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool isSwapped, Scratch& scratch)
      : btCompoundCollisionAlgorithm(ci, body0, body1, isSwapped), scratch_(&scratch) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

  // The compound first (body0), as the dispatcher's table for that order of shapes has it.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    Scratch scratch;
  };
  // The mesh first.
  struct SwappedCreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    Scratch scratch;
  };

 private:
  void Test(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
            const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut, Scratch& scratch);

  Scratch* scratch_;
};

}  // namespace vk::engine
