#pragma once
// 2D RGBA pictures with 8 bits per channel. Row 0 is the bottom row (as GL and the screen's bottom-left
// origin count); files are read and written top row first and flipped on the way. Pixels live on the CPU;
// Apply() marks them for upload to the GPU, which happens at the next draw while a GL context exists.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace vk::engine {

class TextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Texture {
 public:
  enum class FilterMode { Point, Bilinear, Trilinear };
  enum class WrapMode { Repeat, Clamp };

  static constexpr int kMaxSize = 16384;
  // A picture read from a file holds at most this many pixels (8192 x 8192): the decoder needs
  // several times its size while it works, and a damaged header may claim anything.
  static constexpr int64_t kMaxPicturePixels = int64_t{8192} * 8192;

  // Throws TextureError unless 1 <= width, height <= kMaxSize.
  Texture(int width, int height, Color fill = Color::Clear());
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture();

  // PNG, JPEG, BMP, TGA; throws TextureError naming the file and what is wrong with it.
  static std::shared_ptr<Texture> LoadFromFile(const std::filesystem::path& path);
  static std::shared_ptr<Texture> LoadFromMemory(const uint8_t* data, size_t size, const std::string& source);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode mode);
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode mode);

  // Coordinates outside the picture are clamped.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // width * height * 4 bytes, bottom row first.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() { return pixels_; }
  // The pixels changed: upload them before the next draw.
  void Apply() { ++version_; }

  // Writes a PNG; throws TextureError when the file cannot be written.
  void SavePng(const std::filesystem::path& path) const;
  // Writes rows of RGBA pixels (bottom row first) as a PNG.
  static void WritePng(const std::filesystem::path& path, int width, int height, const uint8_t* rgba);

  // --- used by the renderer; needs a current GL context ---
  // The GL texture name, uploading first when needed; 0 without a context.
  virtual unsigned GpuName() const;

 protected:
  struct Gpu;
  // For render textures, which keep their pixels on the GPU only.
  Texture(int width, int height, bool cpuPixels);
  void ApplySampling() const;

  std::string name_ = "Texture";
  int width_;
  int height_;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t samplingVersion_ = 1;
  mutable std::unique_ptr<Gpu> gpu_;
};

}  // namespace vk::engine
