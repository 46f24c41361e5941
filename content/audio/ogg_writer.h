#pragma once
// Ogg Vorbis files from float samples (libvorbis), for the generated sounds and music. The same samples
// and settings give the same bytes: the stream serial number is fixed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace vk::content::audio {

class OggError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OggWriter {
 public:
  // `samples` interleaved when stereo, in -1..1 (clipped beyond). quality is libvorbis' VBR quality,
  // -0.1 to 1. Throws OggError when the encoder refuses the settings.
  static std::vector<uint8_t> Encode(std::span<const float> samples, int channels, int rate, float quality = 0.4f);
  // Encode, then write the file (folders made as needed). Throws OggError naming the file.
  static void Write(const std::filesystem::path& file, std::span<const float> samples, int channels, int rate,
                    float quality = 0.4f);
};

}  // namespace vk::content::audio
