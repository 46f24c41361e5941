#pragma once
// Where the game keeps things on disk: the per-user data folder (the preference store and Data/ with the
// ghosts) and the packed folder of read-only files installed with the game.

#include <filesystem>
#include <stdexcept>

namespace vk::engine {

class FoldersError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Folders {
 public:
  // $XDG_DATA_HOME/vellimorsk, or ~/.local/share/vellimorsk when the variable is unset, empty or relative
  // (relative values are invalid by the XDG rules). Throws FoldersError when no home folder is known.
  static std::filesystem::path UserDataFolder();
  // $VK_PACKED_DIR when set; otherwise share/vellimorsk of the install prefix the executable runs from
  // (../share/vellimorsk next to it); otherwise the build tree's copy; otherwise the configured install path.
  static std::filesystem::path PackedFolder();
  // The running executable (/proc/self/exe); empty when it cannot be found.
  static std::filesystem::path ExecutablePath();

  // The rules above with their inputs given, so they can be checked without touching the environment.
  // Null texts stand for unset variables.
  static std::filesystem::path ResolveUserDataFolder(const char* xdgDataHome, const char* home);
  static std::filesystem::path ResolvePackedFolder(const char* packedDirVariable, const std::filesystem::path& executable,
                                                   const std::filesystem::path& buildDir,
                                                   const std::filesystem::path& installDir);
};

}  // namespace vk::engine
