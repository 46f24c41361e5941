#pragma once

#include <string>
#include <string_view>

namespace vk::server {

// Checks the "hash" field every request opens with: the MD5 of the shared secret as 32
// lower-case hex digits. The comparison takes the same time wherever the texts differ, so the
// expected value cannot be found byte by byte from answer times.
class SecretCheck {
public:
  explicit SecretCheck(std::string_view secret);

  bool Matches(std::string_view hashField) const;

  // MD5 of the bytes, as 32 lower-case hex digits.
  static std::string Md5Hex(std::string_view text);

private:
  std::string expected;
};

}  // namespace vk::server
