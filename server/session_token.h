#pragma once

#include <string>
#include <string_view>

namespace vk::server {

// The token handed out at sign-in and sign-up, which a score post must carry to prove that the
// poster owns the user id it names. Only a digest of it is ever stored.
class SessionToken {
public:
  static constexpr std::size_t length = 64;

  // 32 random bytes as 64 lower-case hex digits.
  static std::string Generate();
  // BLAKE2b of the token as hex: what the database keeps and looks up.
  static std::string Digest(std::string_view token);
  static bool IsWellFormed(std::string_view token);
};

}  // namespace vk::server
