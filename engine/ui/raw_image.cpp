/*
 * Emits one quad over the element's rectangle; texture and coordinates are baked into it, so both
 * setters mark it dirty.
 */
#include "engine/ui/raw_image.h"

namespace vk::engine {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect uv) {
  uv_ = uv;
  SetVerticesDirty();
}

void RawImage::PopulateMesh(UiGeometry& out, const Rect& rect, float) {
  UseTexture(out, texture_.get());
  AddQuad(out, rect, uv_);
}

}  // namespace vk::engine
