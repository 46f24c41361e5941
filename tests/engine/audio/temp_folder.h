#pragma once
// A fresh folder under the system temporary folder, removed with everything in it when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vk::engine::testing {

class AudioTempFolder {
 public:
  AudioTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-audio-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~AudioTempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  AudioTempFolder(const AudioTempFolder&) = delete;
  AudioTempFolder& operator=(const AudioTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

}  // namespace vk::engine::testing
