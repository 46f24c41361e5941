/*
 * Reads whole files through raw POSIX descriptors and replaces them by way of a hidden sibling
 * file. The text variants convert between strings and bytes around the byte versions. Descriptors
 * sit in a small owning guard, so a throw does not leak them, and a write that fails removes its
 * temporary file first. Failed reads, writes and deletions surface as FileError, whereas Exists
 * turns trouble into false.
 */
#include "engine/platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  int Get() const { return fd; }
  // Hands the descriptor to the caller; the stored -1 keeps the destructor from closing it a
  // second time.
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
    // Saved at once, because building the message could change errno before it is compared.
    int error = errno;
    throw FileError(Describe(path, "read", error), error == ENOENT || error == ENOTDIR);
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileError(Describe(path, "read", errno), false);
  // Opening a folder read-only succeeds on Linux, so it has to be caught here to get a clear
  // message.
  if (S_ISDIR(info.st_mode)) throw FileError("cannot read " + path.string() + ": it is a folder", false);
  std::vector<uint8_t> bytes;
  // The size is only a hint: the loop reads to the end, so a file that grows or reports size 0 is
  // still read whole.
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

void FileSystem::WriteBytesAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // The temporary file must share the target's folder, since rename cannot cross file systems. For
  // "a/save.dat" the pattern is "a/.save.dat.XXXXXX", and mkstemp writes the real name into it.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string hidden = ".";
  hidden += path.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  Descriptor file(::mkstemp(pattern.data()));
  if (file.Get() < 0) {
    int error = errno;
    throw FileError(Describe(path, "write", error), false);
  }
  // Takes the error by value, so close and unlink cannot overwrite the errno being reported.
  auto fail = [&](int error) {
    ::close(file.Release());
    ::unlink(pattern.c_str());
    throw FileError(Describe(path, "write", error), false);
  };
  size_t written = 0;
  while (written < bytes.size()) {
    // A write may be partial: if 60 of 100 bytes go out, the next pass sends the 40 from offset
    // 60.
    ssize_t count = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    written += static_cast<size_t>(count);
  }
  // mkstemp makes the file private; stored data follows the usual file mode instead.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644. The mode of a file being replaced is not carried over.
  if (::fchmod(file.Get(), 0666 & ~mask) != 0) fail(errno);
  // Must precede the rename, or a power cut could leave the new name on incomplete data.
  if (::fsync(file.Get()) != 0) fail(errno);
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
  // Best effort: the new content is already in place, so a failure here is not reported.
  if (directory.Get() >= 0) ::fsync(directory.Get());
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
  // A missing file yields false without setting the error.
  std::filesystem::remove(path, error);
  if (error) throw FileError("cannot delete " + path.string() + ": " + error.message(), false);
}

bool FileSystem::Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace vk::engine
