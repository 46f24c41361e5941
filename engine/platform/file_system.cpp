/*
 * Reads whole files into memory and replaces files through a temporary one in the target's folder.
 * The text forms wrap the byte forms, and failures of reads, writes, folder creation and deletion
 * surface as FileError. Names from TemporaryName and from mkstemp share one shape, which
 * IsTemporaryName recognises so that RemoveStaleTemporaries can find leftovers; change the shape
 * in all of these together.
 */
#include "engine/platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace vk::engine {
namespace {

std::string Describe(const std::filesystem::path& path, const char* action, int error) {
  return std::string("cannot ") + action + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor when it leaves scope unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Closes the descriptor held so far before taking the other's. Release leaves -1 in the source,
  // so its destructor closes nothing and the descriptor keeps a single owner.
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      if (fd >= 0) ::close(fd);
      fd = other.Release();
    }
    return *this;
  }
  int Get() const { return fd; }
  int Release() {
    int value = fd;
    fd = -1;
    return value;
  }

 private:
  int fd;
};

}  // namespace

std::vector<uint8_t> FileSystem::ReadBytes(const std::filesystem::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    int error = errno;
    // ENOTDIR means a parent in the path is a plain file, as in "a.txt/b", so the target cannot
    // exist and counts as not found too.
    throw FileError(Describe(path, "read", error), error == ENOENT || error == ENOTDIR);
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileError(Describe(path, "read", errno), false);
  // Opening a folder read-only succeeds, so it has to be caught here.
  if (S_ISDIR(info.st_mode)) throw FileError("cannot read " + path.string() + ": it is a folder", false);
  std::vector<uint8_t> bytes;
  // The size is only a hint for the allocation: files under /proc report 0, and a file may grow
  // meanwhile. The loop reads until read returns 0.
  bytes.reserve(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
  uint8_t buffer[65536];
  for (;;) {
    ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw FileError(Describe(path, "read", errno), false);
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  return bytes;
}

std::string FileSystem::ReadText(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

constexpr std::string_view temporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".NAME.XXXXXX" beside NAME: the name a write gives its temporary file for a moment.
std::string TemporaryName(const std::filesystem::path& path, unsigned attempt) {
  // Joined by hand: GCC 12 warns falsely (-Wrestrict) on "." + std::string.
  std::string name = ".";
  name += path.filename().string();
  name += '.';
  // The attempt number is part of the seed, so a retry after a name clash gets a different
  // sequence.
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 1000003u + attempt * 7919u +
                       static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&name));
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // The low bits of this kind of generator repeat after short periods, so the letter is picked
    // from the higher ones.
    name.push_back(temporaryLetters[(seed >> 33) % temporaryLetters.size()]);
  }
  return name;
}

bool IsTemporaryName(const std::string& name) {
  // The shortest match is a dot, one character, a dot and six letters, 9 in all: ".a.Ab12Cd" has
  // its second dot at 9 - 7 = 2.
  if (name.size() < 9 || name[0] != '.') return false;
  const size_t dot = name.size() - 7;
  if (name[dot] != '.') return false;
  for (size_t i = dot + 1; i < name.size(); ++i)
    if (temporaryLetters.find(name[i]) == std::string_view::npos) return false;
  return true;
}

}  // namespace

void FileSystem::WriteBytesAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // The data goes into a file without a name first, so a process killed while writing leaves
  // nothing behind; it gets its temporary name only for the moment before the rename. Where the
  // file system has no unnamed files the temporary name is made up front.
  Descriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  // Any failure of the unnamed open leads to mkstemp, whose own error is then the one reported,
  // for instance for a missing folder.
  const bool unnamed = file.Get() >= 0;
  std::string pattern;
  if (!unnamed) {
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    pattern = (folder / name).string();
    // mkstemp fills in the X's inside pattern itself, so pattern afterwards holds the real name
    // for the unlink and the rename.
    Descriptor named(::mkstemp(pattern.data()));
    if (named.Get() < 0) {
      int error = errno;
      throw FileError(Describe(path, "write", error), false);
    }
    file = std::move(named);
  }
  // An empty pattern means the file has no name yet, and closing it is enough to discard it. The
  // error comes in by value, so close and unlink cannot change it.
  auto fail = [&](int error) {
    ::close(file.Release());
    if (!pattern.empty()) ::unlink(pattern.c_str());
    throw FileError(Describe(path, "write", error), false);
  };
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    // write may take fewer bytes than asked; the next round continues after them. Empty input
    // skips the loop and yields an empty file.
    written += static_cast<size_t>(count);
  }
  // The temporary file is private; stored data follows the usual file mode instead.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  if (::fchmod(file.Get(), 0666 & ~mask) != 0) fail(errno);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(file.Get()) != 0) fail(errno);
  if (unnamed) {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(file.Get());
    for (unsigned attempt = 0;; ++attempt) {
      const std::string candidate = (folder / TemporaryName(path, attempt)).string();
      // linkat never replaces an existing file, so a clash shows as EEXIST and another name is
      // tried. The /proc entry is a symbolic link, and AT_SYMLINK_FOLLOW makes the link point to
      // the open file itself.
      if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        pattern = candidate;
        break;
      }
      if (errno != EEXIST || attempt > 100) fail(errno);
    }
  }
  // close can still report a failed write, so it is checked before the target is replaced.
  if (::close(file.Release()) != 0) {
    int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(Describe(path, "write", error), false);
  }
  if (::rename(pattern.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(pattern.c_str());
    throw FileError(Describe(path, "write", error), false);
  }
  // The rename itself is only durable once the folder is synced.
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

size_t FileSystem::RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds olderThan) {
  size_t removed = 0;
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  // The increment sets the error code afresh, so trouble with one entry does not end the walk; a
  // folder that cannot be opened gives 0.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error) || !IsTemporaryName(it->path().filename().string())) continue;
    const auto written = it->last_write_time(error);
    if (error || now - written < olderThan) continue;
    if (std::filesystem::remove(it->path(), error)) ++removed;
  }
  return removed;
}

void FileSystem::WriteTextAtomically(const std::filesystem::path& path, std::string_view text) {
  WriteBytesAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void FileSystem::CreateFolders(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError("cannot create the folder " + path.string() + ": " + error.message(), false);
}

void FileSystem::Remove(const std::filesystem::path& path) {
  std::error_code error;
  // A missing path yields false without an error; an empty folder is removed as well.
  std::filesystem::remove(path, error);
  if (error) throw FileError("cannot delete " + path.string() + ": " + error.message(), false);
}

bool FileSystem::Exists(const std::filesystem::path& path) {
  std::error_code error;
  // A path that cannot be examined, such as one below a folder without access, counts as absent.
  return std::filesystem::exists(path, error);
}

}  // namespace vk::engine
