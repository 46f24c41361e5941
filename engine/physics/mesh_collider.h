#pragma once
// A static triangle-mesh collider for terrain and roads. Concave meshes cannot move: on an object with a
// rigid body the mesh is left out of the body's shape (a warning says so).
//
// The Bullet mesh (a quantised tree with a grid over it, and the table of inner edges) is built once
// per TriangleMesh and shared by copies of the collider; building it is the cost of a map's load
// (about 40 ms for 20,000 triangles, see bench_physics). Bake does that work ahead of time (the content
// generator, for the maps): a collider given the baked bytes only copies the tree and the table in.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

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
  // With bytes from Bake. Bytes baked for another mesh (an edited map) are left unused and the shape is
  // built as without them; bytes that are no baked mesh at all throw std::invalid_argument.
  MeshCollider(std::shared_ptr<const TriangleMesh> mesh, std::span<const uint8_t> baked);
  ~MeshCollider() override;
  MeshCollider(const MeshCollider& other);

  const std::shared_ptr<const TriangleMesh>& Mesh() const { return mesh_; }
  // Throws std::invalid_argument for an index list that is not whole triangles, points past the
  // vertices or holds more than kMaxTriangles triangles.
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

  // The tree and the inner-edge table Bullet builds for `mesh`, as bytes that hold no addresses: the
  // same mesh always bakes to the same bytes. Throws as SetMesh does.
  static std::vector<uint8_t> Bake(const TriangleMesh& mesh);
  // True when the shape was loaded from baked bytes rather than built.
  bool IsBaked() const { return bulletMesh_ != nullptr && baked_; }

  BulletPtr<btCollisionShape> MakeShape(Vector3 scale) const override;
  bool IsStaticOnly() const override { return true; }

 protected:
  Vector3 LocalExtents() const override { return localExtents_; }
  Vector3 LocalBoundsCenter() const override { return localCenter_; }

 private:
  struct BulletMesh;
  static void Check(const TriangleMesh& mesh);
  std::shared_ptr<const TriangleMesh> mesh_;
  Vector3 localCenter_;
  Vector3 localExtents_;
  // Bullet's view of the triangles; must outlive the shape made from it.
  mutable std::shared_ptr<BulletMesh> bulletMesh_;
  bool baked_ = false;
};

}  // namespace vk::engine
