/*
 * Turns PNG bytes into bottom-up RGBA pixels, writes such pixels back out as PNG, and mirrors them
 * into a GL texture on demand. Loading checks the signature, the chunk lengths and the header's
 * size before anything is decoded, then flips the rows into a new texture. Edits touch only the
 * CPU pixels and two counters, one for pixels and one for sampling. GpuName() compares these
 * counters with those stored beside the GL object and redoes only the work that is behind, so
 * changed pixels reach the GPU only after Apply().
 */
#include "engine/render/texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>

#include "engine/platform/file_system.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture_gpu.h"

namespace vk::engine {

namespace {
// Both constructors call this before they size the pixel buffer, so a negative side never reaches
// the cast to size_t. The largest size allowed, 16384 x 16384, takes 1 GiB at 4 bytes per pixel.
void CheckSize(int width, int height) {
  if (width < 1 || height < 1 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
    throw TextureError("a texture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is not possible (1 to " + std::to_string(Texture::kMaxSize) + " per side)");
  }
}

// A PNG's chunks must lie within its bytes. The decoder sizes its buffer by the lengths the chunks
// claim before it reads them, so a damaged length would have it reserve gigabytes for nothing.
bool PngChunksFit(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || !std::equal(kSignature, kSignature + 8, data)) return true;  // not PNG: refused elsewhere
  // Chunks start after the 8 signature bytes. Each takes 12 bytes (length, type, checksum) plus
  // its data: a 13-byte IHDR moves `at` from 8 to 33.
  size_t at = 8;
  while (size - at >= 12) {
    const uint32_t length = (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                            (uint32_t{data[at + 2]} << 8) | uint32_t{data[at + 3]};
    // Compared by subtraction: the loop condition guarantees `size - at >= 12`, so nothing wraps,
    // and `at` never passes `size`.
    if (length > size - at - 12) return false;
    if (std::equal(data + at + 4, data + at + 8, "IEND")) return true;
    at += 12 + length;
  }
  return at == size;  // no IEND: the decoder says what is missing
}
}  // namespace

Texture::Texture(int width, int height, Color fill) : width_(width), height_(height) {
  CheckSize(width, height);
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  uint8_t c[4] = {Color::ToByte(fill.r), Color::ToByte(fill.g), Color::ToByte(fill.b), Color::ToByte(fill.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(c, c + 4, pixels_.begin() + static_cast<ptrdiff_t>(i));
}

// Without cpuPixels the buffer stays empty, which other methods take as the sign that there are no
// pixels here: GetPixel() returns Clear, SetPixel() does nothing and SavePng() throws.
Texture::Texture(int width, int height, bool cpuPixels) : width_(width), height_(height) {
  CheckSize(width, height);
  if (cpuPixels) pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

// Defined here because destroying gpu_ needs the complete Gpu type, which the public header only
// declares.
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::LoadFromMemory(const uint8_t* data, size_t size, const std::string& source) {
  if (size == 0) throw TextureError("picture " + source + " is empty");
  // The decoder takes the length as an int, so the casts below rely on this limit.
  if (size > static_cast<size_t>(INT32_MAX)) throw TextureError("picture " + source + " is too large");
  // Only PNG, the one format the game's pictures come in: the decoder's readers of the other formats
  // overflow integers on damaged headers (its PNM reader, found by fuzzing).
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || !std::equal(kPngSignature, kPngSignature + 8, data))
    throw TextureError("picture " + source + " is not a PNG file");
  if (!PngChunksFit(data, size)) throw TextureError("picture " + source + " is cut short: a chunk reaches past its end");
  int w = 0, h = 0, channels = 0;
  // Reads only the header, so both size limits apply before the decoder reserves memory for the
  // pixels.
  if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) == 0) {
    throw TextureError("picture " + source + " cannot be read: " + stbi_failure_reason());
  }
  if (w > kMaxSize || h > kMaxSize) {
    throw TextureError("picture " + source + " is " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels, more than " + std::to_string(kMaxSize) + " per side");
  }
  // The side limit alone is not enough: 16384 x 16384 passes it but has 268,435,456 pixels, four
  // times the 67,108,864 allowed.
  if (static_cast<int64_t>(w) * h > kMaxPicturePixels) {
    throw TextureError("picture " + source + " is " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels, more than " + std::to_string(kMaxPicturePixels) + " in all");
  }
  // Freed however this ends, also when the texture refuses a size the header check let through.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4), stbi_image_free);
  if (pixels == nullptr) throw TextureError("picture " + source + " cannot be read: " + stbi_failure_reason());
  const stbi_uc* decoded = pixels.get();
  auto texture = std::make_shared<Texture>(w, h);
  texture->SetName(source);
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // Decoded rows run top first: with h = 3, row 0 here comes from decoded row 2.
    const stbi_uc* from = decoded + static_cast<size_t>(h - 1 - y) * row;
    std::copy(from, from + row, texture->pixels_.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row));
  }
  return texture;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = FileSystem::ReadBytes(path);
  } catch (const FileError& e) {
    // Rethrown so that callers have a single exception type to catch for missing and damaged
    // pictures alike.
    throw TextureError(std::string("cannot read picture: ") + e.what());
  }
  return LoadFromMemory(bytes.data(), bytes.size(), path.string());
}

void Texture::SetFilter(FilterMode mode) {
  filter_ = mode;
  // Makes the next GpuName() call set the GL sampling parameters again.
  ++samplingVersion_;
}

void Texture::SetWrap(WrapMode mode) {
  wrap_ = mode;
  ++samplingVersion_;
}

Color Texture::GetPixel(int x, int y) const {
  if (pixels_.empty()) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Four bytes per pixel, row by row: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color color) {
  // Unlike GetPixel(), coordinates outside are dropped, not clamped, so drawing past an edge does
  // not smear onto the border.
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = Color::ToByte(color.r);
  p[1] = Color::ToByte(color.g);
  p[2] = Color::ToByte(color.b);
  p[3] = Color::ToByte(color.a);
}

// `rgba` must hold width * height * 4 bytes; nothing here checks it.
void Texture::WritePng(const std::filesystem::path& path, int width, int height, const uint8_t* rgba) {
  size_t row = static_cast<size_t>(width) * 4;
  // PNG rows run top first; ours start at the bottom.
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = rgba + static_cast<size_t>(height - 1 - y) * row;
    std::copy(from, from + row, flipped.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row));
  }
  std::vector<uint8_t> encoded;
  // The encoder takes a plain function pointer, so the lambda captures nothing and gets the vector
  // through `context`. It appends, so output may arrive in several pieces.
  auto sink = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_png_to_func(sink, &encoded, width, height, 4, flipped.data(), static_cast<int>(row)) == 0) {
    throw TextureError("cannot encode " + path.string() + " as PNG");
  }
  // Written aside and renamed over the target, so a failed write keeps any earlier picture.
  try {
    FileSystem::WriteBytesAtomically(path, encoded);
  } catch (const FileError& e) {
    throw TextureError("cannot write picture " + path.string() + ": " + e.what());
  }
}

void Texture::SavePng(const std::filesystem::path& path) const {
  if (pixels_.empty()) throw TextureError("texture '" + name_ + "' keeps no pixels to save");
  WritePng(path, width_, height_, pixels_.data());
}

// Acts on whatever is bound to GL_TEXTURE_2D, so the caller must bind this texture first, and gpu_
// must exist.
void Texture::ApplySampling() const {
  bool mip = filter_ == FilterMode::Trilinear;
  // Magnification never uses mipmaps, so Trilinear falls back to plain linear here.
  GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = filter_ == FilterMode::Point ? GL_NEAREST : (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  GLint wrap = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gpu_->sampling = samplingVersion_;
}

unsigned Texture::GpuName() const {
  if (!GraphicsDevice::HasContext()) return 0;
  // A GL name from an earlier context means nothing in this one. The Gpu destructor makes no GL
  // calls for a generation the device no longer owns.
  if (gpu_ && !GraphicsDevice::Owns(gpu_->generation)) gpu_.reset();
  if (!gpu_) {
    // Its counters start at 0 and the texture's at 1, so a new object gets both its pixels and its
    // sampling below.
    gpu_ = std::make_unique<Gpu>();
    gpu_->generation = GraphicsDevice::Generation();
    glGenTextures(1, &gpu_->name);
  }
  // This early return does not bind the texture; callers must bind the name themselves.
  if (gpu_->version == version_ && gpu_->sampling == samplingVersion_) return gpu_->name;
  glBindTexture(GL_TEXTURE_2D, gpu_->name);
  if (gpu_->version != version_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // Built from the level just uploaded, so it has to follow glTexImage2D.
    if (filter_ == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    gpu_->version = version_;
  }
  ApplySampling();
  return gpu_->name;
}

}  // namespace vk::engine
