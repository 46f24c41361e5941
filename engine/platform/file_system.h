#pragma once
// Whole-file reads and writes. Writes go to a temporary file in the same folder that is synced and then
// renamed over the target, so a failed or interrupted write leaves the previous file intact. The
// temporary file has no name while it is written (where the file system allows), so a process killed
// mid-write leaves nothing behind either; RemoveStaleTemporaries clears what older writes left.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vk::engine {

class FileError : public std::runtime_error {
 public:
  FileError(const std::string& message, bool notFound) : std::runtime_error(message), notFound(notFound) {}
  // The file does not exist (as opposed to existing but being unreadable).
  bool NotFound() const { return notFound; }

 private:
  bool notFound;
};

class FileSystem {
 public:
  static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
  static std::string ReadText(const std::filesystem::path& path);
  static void WriteBytesAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static void WriteTextAtomically(const std::filesystem::path& path, std::string_view text);
  // Removes, in the folder and below, the temporary files of interrupted writes (".NAME.XXXXXX")
  // last written at least `olderThan` ago, so a write still under way in another process is spared.
  // Returns how many went. Never throws: what cannot be removed stays.
  static size_t RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds olderThan);
  // Creates the folder and its missing parents; throws FileError when that fails.
  static void CreateFolders(const std::filesystem::path& path);
  // Removes the file; a missing file is not an error.
  static void Remove(const std::filesystem::path& path);
  static bool Exists(const std::filesystem::path& path);
};

}  // namespace vk::engine
