#pragma once
// Renderers put geometry on screen: a mesh, a trail or particles, with one material per sub-mesh.
// Every enabled renderer whose object is active is drawn by each camera whose culling mask holds the
// object's layer, when its world bounds touch the camera's view.

#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/render/material.h"
#include "engine/render/matrix4x4.h"
#include "engine/scene/component.h"

namespace vk::engine {

class Camera;
class Mesh;

enum class ShadowCastingMode { Off, On };

// One thing to draw: a sub-mesh, or one chunk of it, with a material at a placement (used inside
// engine/render). Bounds are in world space.
struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  int chunk = -1;  // -1: the whole sub-mesh
  const Material* material = nullptr;
  Matrix4x4 model;
  Bounds bounds;
  bool castShadows = true;
  bool receiveShadows = true;
};

class Renderer : public Component {
 public:
  const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
  // The first material, or nullptr.
  const std::shared_ptr<Material>& GetMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material);

  ShadowCastingMode ShadowCasting() const { return shadowCasting_; }
  void SetShadowCasting(ShadowCastingMode mode) { shadowCasting_ = mode; }
  bool ReceiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool on) { receiveShadows_ = on; }

  // World-space box around everything this renderer draws.
  virtual Bounds GetBounds() const = 0;

  // --- used by the render pipeline ---
  // Adds what this renderer draws for `camera` (trails and particles build their geometry here).
  virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) = 0;
  // Every renderer that is enabled on an active object, in the order they became so.
  static const std::vector<Renderer*>& All() { return all_; }

 protected:
  Renderer() = default;
  Renderer(const Renderer&) = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<Renderer*> all_;
  std::vector<std::shared_ptr<Material>> materials_;
  ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
  bool receiveShadows_ = true;
};

// World bounds of a local box under a placement.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& model);
// The placement of a transform as a matrix (position, rotation, lossy scale).
Matrix4x4 LocalToWorldMatrix(const class Transform& transform);

}  // namespace vk::engine
