#pragma once
// MD5 digests (RFC 1321) through OpenSSL. Only for the fixed request hash the game's server expects;
// MD5 protects nothing and is never used for passwords or sealing.

#include <string>
#include <string_view>

namespace vk::engine {

class Md5 {
 public:
  // The digest of the bytes of `text` as 32 lower-case hexadecimal digits (leading zeros kept).
  static std::string HexDigest(std::string_view text);
};

}  // namespace vk::engine
