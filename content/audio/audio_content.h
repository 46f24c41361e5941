#pragma once
// The game's sounds and music, written as Ogg Vorbis into the packed folder's audio/. Split into parts
// that build in parallel: the engines, the effects, the interface sounds, the jingles and one
// part per piece of music.

#include <filesystem>
#include <string>
#include <vector>

namespace vk::content::audio {

class AudioContent {
 public:
  // Every part, in the order a full run writes them.
  static std::vector<std::string> Parts();
  // Writes one part (or all with ""); throws std::exception with a clear message on failure. Returns the
  // files written.
  static std::vector<std::filesystem::path> Generate(const std::filesystem::path& packedFolder, const std::string& part);
};

}  // namespace vk::content::audio
