/*
 * Turns a mesh and its materials into draw items for the render pipeline. CollectDraws places the
 * mesh with its object's matrix and emits an item per sub-mesh, or per chunk where there are
 * several. The pipeline then culls by the world bounds stored in each item.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/scene/game_object.h"

namespace vk::engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh_(std::move(mesh)) {
  if (material) SetMaterial(std::move(material));
}

Bounds MeshRenderer::GetBounds() const {
  Matrix4x4 model = LocalToWorldMatrix(transform());
  // Without a mesh the bounds shrink to a point at the object's position.
  if (!mesh_) return Bounds{model.MultiplyPoint3x4(Vector3::Zero()), Vector3::Zero()};
  return TransformBounds(mesh_->GetBounds(), model);
}

void MeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
  if (!mesh_ || Materials().empty() || mesh_->VertexCount() == 0) return;
  Matrix4x4 model = LocalToWorldMatrix(transform());
  Bounds bounds = TransformBounds(mesh_->GetBounds(), model);
  for (int i = 0; i < mesh_->SubMeshCount(); ++i) {
    // With 3 sub-meshes and 2 materials the indexes run 0, 1, 1.
    size_t m = std::min(static_cast<size_t>(i), Materials().size() - 1);
    if (!Materials()[m]) continue;
    DrawItem item;
    // Items borrow raw pointers, so mesh and material must outlive their use.
    item.mesh = mesh_.get();
    item.subMesh = i;
    item.material = Materials()[m].get();
    item.model = model;
    item.bounds = bounds;
    item.castShadows = ShadowCasting() == ShadowCastingMode::On;
    item.receiveShadows = ReceiveShadows();
    // A big sub-mesh goes as its chunks, each culled by its own bounds.
    const std::vector<Mesh::Chunk>& chunks = mesh_->Chunks(i);
    if (chunks.size() <= 1) {
      out.push_back(item);
      continue;
    }
    for (size_t c = 0; c < chunks.size(); ++c) {
      item.chunk = static_cast<int>(c);
      item.bounds = TransformBounds(chunks[c].bounds, model);
      out.push_back(item);
    }
  }
}

}  // namespace vk::engine
