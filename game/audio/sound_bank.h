#pragma once
// The game's sound clips by name, read from the packed folder's audio/ (NAME.ogg, else NAME.wav) on first
// use and kept for the run. Tests and tools put clips of their own under a name instead.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vk::engine {
class AudioClip;
}

namespace vk::game {

class SoundBank {
 public:
  // The clip, or null (logged once) when there is no such file or it cannot be read: the game then
  // plays without that sound.
  static std::shared_ptr<engine::AudioClip> Get(const std::string& name);
  // Whether a file for the name exists (or a clip was put), without reading it.
  static bool Has(const std::string& name);
  // The names "prefix1", "prefix2", ... that exist, in order, stopping at the first gap.
  static std::vector<std::string> Numbered(const std::string& prefix);

  static void Put(const std::string& name, std::shared_ptr<engine::AudioClip> clip);
  // Forgets a clip read from disk so that memory goes with its last user (long music pieces).
  static void Release(const std::string& name);
  // Where the files are read from; empty means the packed folder's audio/.
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path Folder();
  // Forgets every clip and the folder (tests).
  static void Reset();

 private:
  static std::filesystem::path FileOf(const std::string& name);
  static std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>>& Clips();
  static inline std::filesystem::path folder_;
};

}  // namespace vk::game
