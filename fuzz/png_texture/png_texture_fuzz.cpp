// A picture over any bytes, through stb_image (an instrumented copy, stb_image_decoder.c): it loads or
// throws TextureError; a texture it loads has a size within the limit and four bytes for each of its
// pixels.

#include <cstdint>
#include <cstdlib>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::engine::Texture;
  try {
    const auto texture = Texture::LoadFromMemory(data, size, "fuzz");
    const int width = texture->Width();
    const int height = texture->Height();
    if (width < 1 || height < 1 || width > Texture::kMaxSize || height > Texture::kMaxSize) std::abort();
    if (texture->Pixels().size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) std::abort();
    (void)texture->GetPixel(width - 1, height - 1);
  } catch (const vk::engine::TextureError&) {
  }
  return 0;
}
