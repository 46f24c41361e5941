#pragma once
// A ghost file that cannot be read: the message names what is wrong and where (the record kind and its
// byte offset in the stream).

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vk::game {

class GhostFileError : public std::runtime_error {
 public:
  GhostFileError(const std::string& what, std::string recordKind, size_t offset)
      : std::runtime_error(what + " (" + (recordKind.empty() ? "" : "record " + recordKind + " at ") + "byte offset " +
                           std::to_string(offset) + ")"),
        recordKind(std::move(recordKind)),
        offset(offset) {}

  const std::string& RecordKind() const { return recordKind; }
  size_t Offset() const { return offset; }

 private:
  std::string recordKind;
  size_t offset;
};

}  // namespace vk::game
