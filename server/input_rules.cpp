/*
 * Stateless checks and conversions on the text of single fields. A check runs its tests in order
 * and returns the message of the first that fails, so the order decides what the player reads. The
 * e-mail check cuts the address at '@' and gives both halves to one dot-separated scanner with
 * different character sets. Characters are classed by explicit ranges, so the locale has no
 * influence.
 */
#include "server/input_rules.h"

#include "server/nick_word_list.h"

namespace vk::server {

namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// RFC 5322 atext, plus any byte of a multi-byte UTF-8 letter (the form already checked the
// encoding).
bool IsLocalChar(unsigned char c) {
  if (IsAsciiAlnum(c) || c >= 0x80) return true;
  static constexpr std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
  return specials.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDomainChar(unsigned char c) { return IsAsciiAlnum(c) || c == '-' || c >= 0x80; }

// The loop runs one step past the end so that the last label is closed by the same branch as the
// others. Empty labels fail: in "a..b" the second dot, at 2, meets labelStart = 2 and a length of
// 0.
bool DotSeparated(std::string_view text, bool (*allowed)(unsigned char), std::size_t maxLabel) {
  if (text.empty()) return false;
  std::size_t labelStart = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      const std::size_t length = i - labelStart;
      if (length == 0 || length > maxLabel) return false;
      labelStart = i + 1;
    } else if (!allowed(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> InputRules::CheckEmail(std::string_view email) {
  if (email.size() > maxEmailLength) return "Email is too long";
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos)
    return "Incorrect email format";
  const std::string_view local = email.substr(0, at);
  const std::string_view domain = email.substr(at + 1);
  // The whole local part is held to 64 bytes, so the label limit of 64 passed along can refuse
  // nothing more.
  if (local.size() > 64 || !DotSeparated(local, IsLocalChar, 64)) return "Incorrect email format";
  if (!DotSeparated(domain, IsDomainChar, 63)) return "Incorrect email format";
  std::size_t labelStart = 0;
  for (std::size_t i = 0; i <= domain.size(); ++i) {
    if (i == domain.size() || domain[i] == '.') {
      // DotSeparated has already ruled out empty labels, so both indexes fall on characters of the
      // label. In "a.-b" the second label starts at 2 with '-' and is refused.
      if (domain[labelStart] == '-' || domain[i - 1] == '-') return "Incorrect email format";
      labelStart = i + 1;
    }
  }
  return std::nullopt;
}

std::string InputRules::NormalizeEmail(std::string_view email) { return NickKey(email); }

std::optional<std::string> InputRules::CheckNick(std::string_view nick, const NickWordList& words) {
  if (nick.empty()) return "Nick cannot be empty";
  if (nick.size() > maxNickLength) return "Nick is too long (at most 24 characters)";
  for (char c : nick) {
    const auto u = static_cast<unsigned char>(c);
    // Tab and line feed lie below 0x20, so a nick that passes cannot split a row of the highscore
    // table.
    if (u < 0x20 || u > 0x7E || c == '*') return "Nick can't contain special symbols";
  }
  if (nick.front() == ' ' || nick.back() == ' ') return "Nick can't start or end with a blank";
  // The game cuts answers at the first marker; a nick holding one would break every table
  // it is listed in.
  if (nick.find("<!--") != std::string_view::npos) return "Nick can't contain special symbols";
  if (words.Matches(nick)) return "This nick is not allowed";
  return std::nullopt;
}

std::string InputRules::NickKey(std::string_view nick) {
  std::string key(nick);
  // Bytes outside A to Z stay as they are, so non-ASCII letters that differ in case still give
  // different keys.
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::optional<std::string> InputRules::CheckPassword(std::string_view password) {
  if (password.empty()) return "Password cannot be empty";
  if (password.size() > maxPasswordLength) return "Password is too long (at most 128 bytes)";
  return std::nullopt;
}

std::optional<std::string> InputRules::CheckBirthDay(std::string_view birthDay) {
  if (birthDay.size() != 4) return "Incorrect birth date format";
  for (char c : birthDay)
    if (c < '0' || c > '9') return "Incorrect birth date format";
  return std::nullopt;
}

std::optional<std::int64_t> InputRules::ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Eighteen digits give at most 999999999999999999, which fits std::int64_t, so the loop cannot
  // overflow. Leading zeros count towards the 18, and a lone "-" is empty by now.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace vk::server
