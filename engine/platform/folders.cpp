/*
 * Works out the per-user and packed folders by trying candidates in order. UserDataFolder and
 * PackedFolder gather the environment, the password entry and the executable's path, then leave
 * the choice to the Resolve functions, which take these as arguments.
 */
#include "engine/platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#ifndef VK_PACKED_INSTALL_DIR
#define VK_PACKED_INSTALL_DIR "/usr/local/share/vellimorsk"
#endif
#ifndef VK_PACKED_BUILD_DIR
#define VK_PACKED_BUILD_DIR ""
#endif

namespace vk::engine {
namespace {

constexpr const char* gameFolder = "vellimorsk";

bool IsDirectory(const std::filesystem::path& path) {
  std::error_code error;
  // An empty path or a failed lookup counts as no folder, so the caller moves on to its next
  // candidate.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path Folders::ResolveUserDataFolder(const char* xdgDataHome, const char* home) {
  // "/data" gives "/data/vellimorsk"; a relative "data" is ignored and the home folder is used.
  if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / gameFolder;
  }
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / gameFolder;
  throw FoldersError("cannot find the user data folder: neither XDG_DATA_HOME nor HOME is set");
}

std::filesystem::path Folders::UserDataFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // Services started without a login environment still have a password-database entry.
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
  }
  // A home that is still unknown matters only when XDG_DATA_HOME is unusable too; then the call
  // throws.
  return ResolveUserDataFolder(std::getenv("XDG_DATA_HOME"), home);
}

std::filesystem::path Folders::ResolvePackedFolder(const char* packedDirVariable,
                                                   const std::filesystem::path& executable,
                                                   const std::filesystem::path& buildDir,
                                                   const std::filesystem::path& installDir) {
  // An explicit choice wins without a check that the folder exists.
  if (packedDirVariable && *packedDirVariable) return std::filesystem::path(packedDirVariable);
  // An empty path would turn the next candidate into one relative to the working directory.
  if (!executable.empty()) {
    // "/opt/game/bin/app" leads to "/opt/game/share/vellimorsk".
    std::filesystem::path besideBinary = executable.parent_path().parent_path() / "share" / gameFolder;
    if (IsDirectory(besideBinary)) return besideBinary;
  }
  if (IsDirectory(buildDir)) return buildDir;
  // The last resort is returned unchecked, so callers may get a folder that does not exist.
  return installDir;
}

std::filesystem::path Folders::PackedFolder() {
  return ResolvePackedFolder(std::getenv("VK_PACKED_DIR"), ExecutablePath(), VK_PACKED_BUILD_DIR,
                             VK_PACKED_INSTALL_DIR);
}

std::filesystem::path Folders::ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace vk::engine
