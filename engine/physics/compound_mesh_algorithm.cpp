/*
 * Collides a compound shape with another object part by part, sharing each part's world pose and
 * box between the narrow test and the final pruning. processCollision claims the scratch and hands
 * over to Test, which refreshes old manifolds, sends parts through PartTest and then frees the
 * algorithms of parts that moved apart. The scratch belongs to the create function and is shared
 * by the algorithms it makes, so it must outlive them and serve one test at a time.
 */
#include "engine/physics/compound_mesh_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include <cstring>
#include <new>

namespace vk::engine {

namespace {

// Bullet's compound leaf callback, step for step, with the part's pose and box and the other object's
// box taken from the test's cache.
struct PartTest : btDbvt::ICollide {
  const btCollisionObjectWrapper* compoundWrap;
  const btCollisionObjectWrapper* otherWrap;
  btDispatcher* dispatcher;
  const btDispatcherInfo* dispatchInfo;
  btManifoldResult* resultOut;
  btCollisionAlgorithm** childAlgorithms;
  btPersistentManifold* sharedManifold;
  CompoundMeshAlgorithm::Part* parts;
  btVector3 otherMin, otherMax;

  // The part's pose and box, as both of Bullet's passes compute them.
  CompoundMeshAlgorithm::Part& PartOf(const btCompoundShape& compound, int index) const {
    // Worked out on first request, so a part that the tree walk skips and that holds no algorithm
    // costs nothing.
    CompoundMeshAlgorithm::Part& part = parts[index];
    if (!part.known) {
      btTransform orgTrans = compoundWrap->getWorldTransform();
      const btTransform& childTrans = compound.getChildTransform(index);
      part.pose = orgTrans * childTrans;
      compound.getChildShape(index)->getAabb(part.pose, part.aabbMin, part.aabbMax);
      part.known = true;
    }
    return part;
  }

  void ProcessChildShape(const btCollisionShape* childShape, int index) {
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    const CompoundMeshAlgorithm::Part& part = PartOf(*compound, index);
    const btTransform& newChildWorldTrans = part.pose;
    // Copies are widened, not the cached box, because the pruning compares the bare one. With a
    // threshold of 0.02, a box ending at x = 1 is tested here up to 1.02 and stays 1 in the cache.
    btVector3 aabbMin0 = part.aabbMin, aabbMax0 = part.aabbMax;
    btVector3 extendAabb(resultOut->m_closestPointDistanceThreshold, resultOut->m_closestPointDistanceThreshold,
                         resultOut->m_closestPointDistanceThreshold);
    aabbMin0 -= extendAabb;
    aabbMax0 += extendAabb;
    // The global filter can veto a pair. A vetoed part keeps the algorithm it already has until
    // the pruning or a change of the compound removes it.
    if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), childShape)) {
      return;
    }
    if (!TestAabbAgainstAabb2(aabbMin0, aabbMax0, otherMin, otherMax)) return;

    btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), newChildWorldTrans, -1,
                                       index);
    btCollisionAlgorithm* algorithm = nullptr;
    // A positive threshold means a closest-point query. It gets an algorithm without the shared
    // manifold and leaves the slots in childAlgorithms alone, so the lasting contacts are not
    // disturbed.
    if (resultOut->m_closestPointDistanceThreshold > 0) {
      algorithm = dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
      // Created at the first overlap and then kept in its slot, so its contact points carry over
      // from step to step.
      if (!childAlgorithms[index]) {
        childAlgorithms[index] = dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
      }
      algorithm = childAlgorithms[index];
    }
    const btCollisionObjectWrapper* saved = nullptr;
    // The result may hold the compound as either body, so the side is found by comparing objects.
    // The part's wrapper stands in for the compound's during the call, and the identifiers record
    // which child was hit.
    if (resultOut->getBody0Internal() == compoundWrap->getCollisionObject()) {
      saved = resultOut->getBody0Wrap();
      resultOut->setBody0Wrap(&childWrap);
      resultOut->setShapeIdentifiersA(-1, index);
    } else {
      saved = resultOut->getBody1Wrap();
      resultOut->setBody1Wrap(&childWrap);
      resultOut->setShapeIdentifiersB(-1, index);
    }
    algorithm->processCollision(&childWrap, otherWrap, *dispatchInfo, resultOut);
    // childWrap lives on this stack frame, so the earlier wrapper must be back in the result
    // before returning.
    if (resultOut->getBody0Internal() == compoundWrap->getCollisionObject()) {
      resultOut->setBody0Wrap(saved);
    } else {
      resultOut->setBody1Wrap(saved);
    }
    // A closest-point query's algorithm is its own, as in Bullet (which does not free it either).
  }

  // Called by the tree walk for each leaf that meets the bounds; the leaf's data is the child's
  // index in the compound.
  void Process(const btDbvtNode* leaf) override {
    int index = leaf->dataAsInt;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    ProcessChildShape(compound->getChildShape(index), index);
  }
};

}  // namespace

// The dispatcher's pool holds elements as large as the largest of Bullet's own algorithms; a larger one
// would run over its neighbour.
static_assert(sizeof(CompoundMeshAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

void CompoundMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
  // A nested test on the same scratch would overwrite the parts and the node stack that the outer
  // walk is still using.
  if (scratch_->busy) {
    btCompoundCollisionAlgorithm::processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
    return;
  }
  scratch_->busy = true;
  Test(body0Wrap, body1Wrap, dispatchInfo, resultOut, *scratch_);
  scratch_->busy = false;
}

void CompoundMeshAlgorithm::Test(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut, Scratch& scratch) {
  // From here on the compound and the other object are told apart by role. The original order is
  // still needed for preallocateChildAlgorithms, which applies m_isSwapped itself.
  const btCollisionObjectWrapper* colObjWrap = m_isSwapped ? body1Wrap : body0Wrap;
  const btCollisionObjectWrapper* otherObjWrap = m_isSwapped ? body0Wrap : body1Wrap;
  const auto* compoundShape = static_cast<const btCompoundShape*>(colObjWrap->getCollisionShape());

  // The compound changed: every part's algorithm anew.
  if (compoundShape->getUpdateRevision() != m_compoundShapeRevision) {
    // The old algorithms are released before the slots are filled again, since the indices may now
    // mean other children.
    removeChildAlgorithms();
    preallocateChildAlgorithms(body0Wrap, body1Wrap);
    m_compoundShapeRevision = compoundShape->getUpdateRevision();
  }
  const int numChildren = m_childCollisionAlgorithms.size();
  // Also keeps the element-zero addresses taken below valid.
  if (numChildren == 0) return;

  // The parts of the last test hold while the compound and its pose are the same (to the bit).
  const btTransform& pose = colObjWrap->getWorldTransform();
  // The revision alone would not do, as two compounds can share a number. Comparing bits can only
  // cause a needless recompute, for instance when 0 becomes -0. For a compound meeting three
  // meshes at one pose, the first test works out the parts and the other two reuse them.
  if (scratch.partsOf != compoundShape || scratch.partsRevision != compoundShape->getUpdateRevision() ||
      scratch.parts.size() != numChildren || std::memcmp(&pose, &scratch.partsPose, sizeof pose) != 0) {
    scratch.parts.resize(numChildren);
    // Resizing keeps the old elements, so each flag has to be cleared by hand.
    for (int i = 0; i < numChildren; ++i) scratch.parts[i].known = false;
    scratch.partsOf = compoundShape;
    scratch.partsRevision = compoundShape->getUpdateRevision();
    scratch.partsPose = pose;
  }

  PartTest test;
  test.compoundWrap = colObjWrap;
  test.otherWrap = otherObjWrap;
  test.dispatcher = m_dispatcher;
  test.dispatchInfo = &dispatchInfo;
  test.resultOut = resultOut;
  // Raw pointers into the arrays, so neither array may be resized until the pruning is done.
  test.childAlgorithms = &m_childCollisionAlgorithms[0];
  test.sharedManifold = m_sharedManifold;
  test.parts = &scratch.parts[0];

  // The parts' manifolds are refreshed first.
  scratch.manifolds.resize(0);
  for (int i = 0; i < numChildren; ++i) {
    if (!m_childCollisionAlgorithms[i]) continue;
    m_childCollisionAlgorithms[i]->getAllContactManifolds(scratch.manifolds);
    for (int m = 0; m < scratch.manifolds.size(); ++m) {
      // The result works on one current manifold at a time. It is set for the refresh and cleared
      // again, so that the part algorithms start without a leftover one.
      if (scratch.manifolds[m]->getNumContacts()) {
        resultOut->setPersistentManifold(scratch.manifolds[m]);
        resultOut->refreshContactPoints();
        resultOut->setPersistentManifold(nullptr);
      }
    }
    // The list is appended to, so without emptying it the next part would refresh this part's
    // manifolds again.
    scratch.manifolds.resize(0);
  }

  // The other object's box in the world, the same for every part and for the pruning below.
  otherObjWrap->getCollisionShape()->getAabb(otherObjWrap->getWorldTransform(), test.otherMin, test.otherMax);

  // The tree's boxes are in the compound's own space, so the other object's box is taken there
  // too. With no rotation, a compound at x = 10 and an object at x = 12 give a local x of 2. This
  // is only a coarse filter; ProcessChildShape repeats the check with world boxes.
  if (const btDbvt* tree = compoundShape->getDynamicAabbTree()) {
    btVector3 localAabbMin, localAabbMax;
    btTransform otherInCompoundSpace;
    otherInCompoundSpace = colObjWrap->getWorldTransform().inverse() * otherObjWrap->getWorldTransform();
    otherObjWrap->getCollisionShape()->getAabb(otherInCompoundSpace, localAabbMin, localAabbMax);
    btVector3 extraExtends(resultOut->m_closestPointDistanceThreshold, resultOut->m_closestPointDistanceThreshold,
                           resultOut->m_closestPointDistanceThreshold);
    localAabbMin -= extraExtends;
    localAabbMax += extraExtends;
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(localAabbMin, localAabbMax);
    tree->collideTVNoStackAlloc(tree->m_root, bounds, scratch.stack, test);
  } else {
    // Without a tree each child is offered, and the box test inside rejects the distant ones.
    for (int i = 0; i < numChildren; ++i) test.ProcessChildShape(compoundShape->getChildShape(i), i);
  }

  // The parts whose box no longer meets the other object's lose their algorithm (and its manifold).
  for (int i = 0; i < numChildren; ++i) {
    if (!m_childCollisionAlgorithms[i]) continue;
    // Parts the walk did not reach this time may still hold an algorithm from an earlier step;
    // their box is worked out here.
    const Part& part = test.PartOf(*compoundShape, i);
    if (!TestAabbAgainstAabb2(part.aabbMin, part.aabbMax, test.otherMin, test.otherMax)) {
      // The memory came from the dispatcher, so the destructor is run by hand before it is given
      // back. The cleared slot lets a later overlap create a new algorithm.
      m_childCollisionAlgorithms[i]->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[i]);
      m_childCollisionAlgorithms[i] = nullptr;
    }
  }
}

// Builds the algorithm in the dispatcher's memory and lends it this create function's scratch.
btCollisionAlgorithm* CompoundMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                  const btCollisionObjectWrapper* body0,
                                                                                  const btCollisionObjectWrapper* body1) {
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundMeshAlgorithm));
  return new (memory) CompoundMeshAlgorithm(ci, body0, body1, false, scratch);
}

btCollisionAlgorithm* CompoundMeshAlgorithm::SwappedCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
  // As above, but the true flag below tells the algorithm that the compound is the second body.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundMeshAlgorithm));
  return new (memory) CompoundMeshAlgorithm(ci, body0, body1, true, scratch);
}

}  // namespace vk::engine
