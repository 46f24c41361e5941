#pragma once
// A picture for images: a texture and the part of it to show (in pixels, origin bottom left).

#include <memory>
#include <string>

#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace vk::engine {

class Sprite {
 public:
  // The whole texture.
  explicit Sprite(std::shared_ptr<Texture> texture);
  Sprite(std::shared_ptr<Texture> texture, Rect pixels);

  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  // The sprite's name (hover pairs are keyed by it); the texture's name unless set.
  const std::string& Name() const { return name_.empty() && texture_ ? texture_->Name() : name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Rect PixelRect() const { return pixels_; }
  // The same part as 0..1 texture coordinates.
  Rect UvRect() const;

  // For sliced images: the widths in pixels of the edges that keep their size while the middle
  // stretches (left, bottom, right, top), and how many pixels make one canvas unit of them.
  struct Border {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  };
  const Border& GetBorder() const { return border_; }
  void SetBorder(Border border) { border_ = border; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0.0f ? ppu : 1.0f; }

 private:
  std::shared_ptr<Texture> texture_;
  Rect pixels_;
  Border border_;
  std::string name_;
  float pixelsPerUnit_ = 1.0f;
};

}  // namespace vk::engine
