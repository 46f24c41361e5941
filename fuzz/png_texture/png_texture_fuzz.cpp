// A picture over any bytes, through the texture loader (PNG only) and stb_image (an instrumented
// copy, stb_image_decoder.c): it loads or throws TextureError; a texture it loads has a size within
// the limit and four bytes for each of its pixels.

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::engine::Texture;
  // Twenty bytes can claim a picture of tens of millions of pixels, which the instrumented decoder
  // takes seconds to fill (a tenth of a second in the game's build): the same paths are fuzzed at
  // sizes that keep the run going.
  // Only PNG is asked for its size here: the loader refuses the other formats before the decoder
  // reads them.
  static constexpr uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  int claimedWidth = 0, claimedHeight = 0, claimedChannels = 0;
  if (size >= 8 && std::memcmp(data, png, 8) == 0 && size <= static_cast<size_t>(INT32_MAX) &&
      stbi_info_from_memory(data, static_cast<int>(size), &claimedWidth, &claimedHeight, &claimedChannels) != 0 &&
      static_cast<int64_t>(claimedWidth) * claimedHeight > (1 << 20))
    return 0;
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
