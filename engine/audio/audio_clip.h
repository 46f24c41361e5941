#pragma once
// A sound held in memory as 16-bit samples (interleaved when stereo), shared by every source that plays
// it. Clips come from WAV or Ogg Vorbis data or from samples made by the program.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vk::engine {

class AudioClip {
 public:
  // Mono or stereo at any positive rate; the sample count must be whole frames. Throws AudioError.
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  // WAV or Ogg Vorbis, told apart by their first bytes. Throws AudioError naming `name` and the fault.
  static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name);
  // Decode of a whole file; the clip is named after the file without its extension.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path);

  const std::string& Name() const { return name; }
  int Channels() const { return channels; }
  int Frequency() const { return frequency; }
  // Sample frames (one sample per channel).
  int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
  // Seconds at pitch 1.
  float Length() const { return static_cast<float>(static_cast<double>(Frames()) / frequency); }
  const std::vector<int16_t>& Samples() const { return samples; }

 private:
  std::string name;
  std::vector<int16_t> samples;
  int channels;
  int frequency;
};

}  // namespace vk::engine
