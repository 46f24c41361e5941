#pragma once
// A static triangle-mesh collider for terrain and roads. Concave meshes cannot move: on an object with a
// rigid body the mesh is left out of the body's shape (a warning says so).
//
// The Bullet mesh (a quantised tree with a grid over it, and the table of inner edges) is built once
// per TriangleMesh and shared by copies of the collider; building it is the cost of a map's load
// (about 40 ms for 20,000 triangles, see bench_physics).

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"

namespace vk::engine {

class MeshCollider : public Behaviour<MeshCollider, Collider> {
 public:
  // Bullet's quantised tree packs a triangle's number into 21 bits; past that it writes out of
  // bounds while building, so a larger mesh is refused.
  static constexpr size_t kMaxTriangles = size_t{1} << 21;

  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);
  ~MeshCollider() override;
  MeshCollider(const MeshCollider& other);

  const std::shared_ptr<const TriangleMesh>& Mesh() const { return mesh_; }
  // Throws std::invalid_argument for an index list that is not whole triangles, points past the
  // vertices or holds more than kMaxTriangles triangles.
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

  BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const override;
  bool IsStaticOnly() const override { return true; }

 protected:
  Vector3 LocalExtents() const override { return localExtents_; }
  Vector3 LocalBoundsCenter() const override { return localCenter_; }

 private:
  struct BulletMesh;
  std::shared_ptr<const TriangleMesh> mesh_;
  Vector3 localCenter_;
  Vector3 localExtents_;
  // Bullet's view of the triangles; must outlive the shape made from it.
  mutable std::shared_ptr<BulletMesh> bulletMesh_;
};

}  // namespace vk::engine
