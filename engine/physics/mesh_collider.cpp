#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/bounds.h"
#include "engine/physics/grid_triangle_mesh_shape.h"

namespace vk::engine {

struct MeshCollider::BulletMesh {
  std::shared_ptr<const TriangleMesh> mesh;  // keeps the arrays Bullet points into alive
  btTriangleIndexVertexArray array;
  std::unique_ptr<GridTriangleMeshShape> shape;
  // Which triangle edges are inside the surface: contacts there get the face's normal, so a wheel
  // rolling across the mesh does not bump on the seams between triangles.
  btTriangleInfoMap edges;

  explicit BulletMesh(std::shared_ptr<const TriangleMesh> m)
      : mesh(std::move(m)),
        array(static_cast<int>(mesh->TriangleCount()), const_cast<int*>(mesh->indices.data()),
              3 * static_cast<int>(sizeof(int32_t)), static_cast<int>(mesh->vertices.size()),
              const_cast<float*>(&mesh->vertices.data()->x), static_cast<int>(sizeof(Vector3))) {
    shape = std::make_unique<GridTriangleMeshShape>(&array);
    btGenerateInternalEdgeInfo(shape.get(), &edges);
  }
};

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) { SetMesh(std::move(mesh)); }

MeshCollider::MeshCollider(const MeshCollider& other)
    : Behaviour(other),
      mesh_(other.mesh_),
      localCenter_(other.localCenter_),
      localExtents_(other.localExtents_),
      bulletMesh_(other.bulletMesh_) {}

// The shape made from the Bullet mesh must leave the world before the mesh goes.
MeshCollider::~MeshCollider() { Detach(); }

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  if (mesh) {
    if (mesh->indices.size() % 3 != 0) {
      throw std::invalid_argument("mesh collider: " + std::to_string(mesh->indices.size()) +
                                  " indices are not whole triangles");
    }
    if (mesh->TriangleCount() > kMaxTriangles) {
      throw std::invalid_argument("mesh collider: " + std::to_string(mesh->TriangleCount()) +
                                  " triangles are more than one mesh can hold (" + std::to_string(kMaxTriangles) +
                                  "); split it into several colliders");
    }
    for (int32_t index : mesh->indices) {
      if (index < 0 || static_cast<size_t>(index) >= mesh->vertices.size()) {
        throw std::invalid_argument("mesh collider: index " + std::to_string(index) + " is outside the " +
                                    std::to_string(mesh->vertices.size()) + " vertices");
      }
    }
  }
  // The old Bullet mesh may still be in the world: leave it before the mesh goes.
  bool joined = AttachedRigidBody() != nullptr || IsActiveAndEnabled();
  if (joined) Detach();
  mesh_ = std::move(mesh);
  bulletMesh_.reset();
  localCenter_ = Vector3::Zero();
  localExtents_ = Vector3::Zero();
  if (mesh_ && !mesh_->vertices.empty()) {
    Bounds b{mesh_->vertices.front(), Vector3::Zero()};
    for (const Vector3& v : mesh_->vertices) b.Encapsulate(v);
    localCenter_ = b.center;
    localExtents_ = b.extents;
  }
  if (joined) Reattach();
}

BulletPtr<btCollisionShape> MeshCollider::MakeShape(Vector3 scale) const {
  if (!mesh_ || mesh_->TriangleCount() == 0) return nullptr;
  if (!bulletMesh_) bulletMesh_ = std::make_shared<BulletMesh>(mesh_);
  btVector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  return BulletPtr<btCollisionShape>(new btScaledBvhTriangleMeshShape(bulletMesh_->shape.get(), s));
}

}  // namespace vk::engine
