#pragma once
// A texture shown as it is in the element's rectangle (the minimap's render texture, a car picture).

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace vk::engine {

class RawImage : public Behaviour<RawImage, Graphic> {
 public:
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  // The part of the texture shown, in 0..1 texture coordinates.
  Rect UvRect() const { return uv_; }
  void SetUvRect(Rect uv);

 protected:
  void PopulateMesh(UiGeometry& out, const Rect& rect, float scale) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_ = Rect(0, 0, 1, 1);
};

}  // namespace vk::engine
