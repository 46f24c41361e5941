#pragma once
// Ogg Vorbis streams, mono or stereo, decoded whole into 16-bit samples.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vk::engine {

class AudioClip;

class VorbisReader {
 public:
  // Throws AudioError with the decoder's reason.
  static std::shared_ptr<AudioClip> Read(std::span<const uint8_t> bytes, std::string name);
};

}  // namespace vk::engine
