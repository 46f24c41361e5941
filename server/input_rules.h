#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::server {

class NickWordList;

// The checks every field of a form passes before it reaches the database. Each Check returns
// the message the player sees, or nothing when the value is acceptable.
class InputRules {
public:
  static constexpr std::size_t maxEmailLength = 254;
  static constexpr std::size_t maxNickLength = 24;
  static constexpr std::size_t maxPasswordLength = 128;

  // At most 254 bytes, and exactly one addr-spec as the game checks it before sending: a
  // dot-atom or quoted local part, '@', a dot-atom or bracketed domain, UTF-8 allowed; display
  // names, comments and blanks around the address are not.
  static std::optional<std::string> CheckEmail(std::string_view email);
  // The e-mail as stored and looked up: ASCII letters in lower case, so the same address typed
  // with other capitals finds the same account.
  static std::string NormalizeEmail(std::string_view email);
  // What the game's own check accepts: 7-bit ASCII without '*' and no word of the list; of that,
  // at most 24 characters, none a control character, and no payload end marker.
  static std::optional<std::string> CheckNick(std::string_view nick, const NickWordList& words);
  // ASCII letters in lower case, blanks at the ends dropped: two nicks that differ only in those
  // are the same nick.
  static std::string NickKey(std::string_view nick);
  static std::optional<std::string> CheckPassword(std::string_view password);
  // Exactly four ASCII digits.
  static std::optional<std::string> CheckBirthDay(std::string_view birthDay);

  // A decimal integer: an optional '-' and 1 to 18 digits, nothing else.
  static std::optional<std::int64_t> ParseInteger(std::string_view text);
};

}  // namespace vk::server
