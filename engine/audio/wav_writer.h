#pragma once
// 16-bit PCM RIFF WAVE files, for generated sounds.

#include <cstdint>
#include <vector>

namespace vk::engine {

class AudioClip;

class WavWriter {
 public:
  static std::vector<uint8_t> Encode(const AudioClip& clip);
};

}  // namespace vk::engine
