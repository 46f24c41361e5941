#pragma once
// A texture cameras draw into (the minimap, the frame-blending buffers). Its pixels stay on the GPU;
// ReadPixels copies them back for checks and captures.

#include "engine/render/texture.h"

namespace vk::engine {

class RenderTexture : public Texture {
 public:
  // Throws TextureError for sizes outside 1..kMaxSize.
  RenderTexture(int width, int height);
  ~RenderTexture() override;

  unsigned GpuName() const override;
  // The framebuffer to bind for drawing into this texture (colour and a depth buffer); 0 without a context.
  unsigned Framebuffer() const;

  // Copies the GPU pixels into Pixels() (bottom row first); false without a context.
  bool ReadPixels();

 private:
  void Create() const;
};

}  // namespace vk::engine
