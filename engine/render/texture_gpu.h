#pragma once
// Internal to engine/render: the GPU side of a texture.

#include <epoxy/gl.h>

#include <cstdint>

#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"

namespace vk::engine {

struct Texture::Gpu {
  GLuint name = 0;
  GLuint framebuffer = 0;   // render textures only
  GLuint depth = 0;         // render textures only
  uint64_t generation = 0;
  uint64_t version = 0;
  uint64_t sampling = 0;

  ~Gpu() {
    if (!GraphicsDevice::Owns(generation)) return;
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &name);
  }
};

}  // namespace vk::engine
