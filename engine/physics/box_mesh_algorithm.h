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

#include "engine/physics/mesh_pair_algorithm.h"

namespace vk::engine {

class BoxMeshAlgorithm : public MeshPairAlgorithm {
 public:
  using MeshPairAlgorithm::MeshPairAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

  using CreateFunc = CreateFuncOf<BoxMeshAlgorithm>;
};

}  // namespace vk::engine
