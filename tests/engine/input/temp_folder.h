#pragma once
// A fresh folder under the system temporary folder, removed with everything in it when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vk::engine::testing {

class InputTempFolder {
 public:
  InputTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-input-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~InputTempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  InputTempFolder(const InputTempFolder&) = delete;
  InputTempFolder& operator=(const InputTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

}  // namespace vk::engine::testing
