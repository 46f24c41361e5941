#pragma once
// Something a canvas draws in an element's rectangle: an image, a raw texture, a text. Geometry is built
// in the element's own space and kept until the graphic or its rectangle changes; the colour (and the
// alpha of canvas groups above) is applied when the canvas draws, so changing it rebuilds nothing.
// Raycast targets are what pointers hit.

#include <vector>

#include "engine/render/color.h"
#include "engine/render/rect.h"
#include "engine/render/ui_vertex.h"
#include "engine/scene/component.h"

namespace vk::engine {

class RectTransform;

struct UiGeometry {
  std::vector<UiVertex> vertices;  // three per triangle, in the element's own space
  std::vector<UiBatch> batches;    // ranges of vertices sharing a texture
};

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  RectTransform* rectTransform() const;
  // Asks for the geometry to be built again before the next draw.
  void SetVerticesDirty() { dirty_ = true; }
  // The geometry for a canvas drawn at `scale` pixels per canvas unit, rebuilt when needed.
  const UiGeometry& Geometry(float scale);
  // How many times the geometry was built (layout caching is measured with it).
  int RebuildCount() const { return rebuilds_; }

  // Whether a canvas point hits this graphic (inside its rectangle).
  virtual bool HitTest(Vector2 canvasPoint) const;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other)
      : Component(other), color_(other.color_), raycastTarget_(other.raycastTarget_) {}

  virtual void PopulateMesh(UiGeometry& out, const Rect& rect, float scale) = 0;
  // Adds a quad from rect with uv rectangle `uv` (clockwise seen by the viewer).
  static void AddQuad(UiGeometry& out, const Rect& rect, const Rect& uv, Color color = Color::White());
  // Starts a new batch when the texture changes.
  static void UseTexture(UiGeometry& out, const class Texture* texture);

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  UiGeometry geometry_;
  bool dirty_ = true;
  Rect builtRect_;
  float builtScale_ = 0.0f;
  int rebuilds_ = 0;
};

}  // namespace vk::engine
