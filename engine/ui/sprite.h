#pragma once
// A picture for images: a texture and the part of it to show (in pixels, origin bottom left).

#include <memory>

#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace vk::engine {

class Sprite {
 public:
  // The whole texture.
  explicit Sprite(std::shared_ptr<Texture> texture);
  Sprite(std::shared_ptr<Texture> texture, Rect pixels);

  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  Rect PixelRect() const { return pixels_; }
  // The same part as 0..1 texture coordinates.
  Rect UvRect() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect pixels_;
};

}  // namespace vk::engine
