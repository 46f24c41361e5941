#pragma once
// RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit floats, plain or in the
// extensible format, mono or stereo. Samples are turned into 16 bits.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vk::engine {

class AudioClip;

class WavReader {
 public:
  // Throws AudioError saying which part of the file is at fault.
  static std::shared_ptr<AudioClip> Read(std::span<const uint8_t> bytes, std::string name);
};

}  // namespace vk::engine
