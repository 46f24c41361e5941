#pragma once
// Bullet's collision algorithm for a sphere (a wheel of a body's compound) against a static triangle
// mesh, without the general machinery around each triangle: Bullet's convex-against-concave algorithm
// asks the dispatcher for a new sphere-triangle algorithm for every triangle near the sphere, runs it
// and frees it again. This one runs the same steps (the triangle's box test, the early out on the
// triangle's plane, the sphere-triangle detector into the same manifold) in place, so every contact
// point is the same to the last bit. A scaled mesh's triangles come straight from its grid, scaled here
// as Bullet's callback in between scales them. Internal to the physics world (Bullet types).

#include "engine/physics/mesh_pair_algorithm.h"

namespace vk::engine {

class SphereMeshAlgorithm : public MeshPairAlgorithm {
 public:
  using MeshPairAlgorithm::MeshPairAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

  using CreateFunc = CreateFuncOf<SphereMeshAlgorithm>;
};

}  // namespace vk::engine
