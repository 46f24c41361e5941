#pragma once
// Draws a mesh at its object's placement; sub-mesh i takes material i (the last material serves the rest).

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace vk::engine {

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds GetBounds() const override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace vk::engine
