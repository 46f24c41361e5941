/*
 * Pairs a shared texture with a pixel rectangle and converts that to texture coordinates on
 * request.
 */
#include "engine/ui/sprite.h"

namespace vk::engine {

Sprite::Sprite(std::shared_ptr<Texture> texture)
    : texture_(std::move(texture)),
      pixels_(0, 0, texture_ ? static_cast<float>(texture_->Width()) : 0.0f,
              texture_ ? static_cast<float>(texture_->Height()) : 0.0f) {}

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect pixels) : texture_(std::move(texture)), pixels_(pixels) {}

Rect Sprite::UvRect() const {
  if (!texture_) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
  // In a texture 256 wide, pixels from 64 with width 128 become 0.25 and 0.5.
  return {pixels_.x / w, pixels_.y / h, pixels_.width / w, pixels_.height / h};
}

}  // namespace vk::engine
