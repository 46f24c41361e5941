#include "server/input_rules.h"

#include "server/form.h"
#include "server/nick_word_list.h"
#include "server/payload.h"

namespace vk::server {

namespace {

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The game checks an e-mail before it sends it: the whole text must be one addr-spec of RFC 5322
// with UTF-8 where RFC 6532 allows it. The server accepts exactly the same addresses (a player who
// passes the game's check is never refused for the format), so this is that grammar again, kept
// in step by a shared table of cases in the tests and a differential fuzz target:
//   addr-spec = (dot-atom / quoted-string) "@" (dot-atom / domain-literal)
class MailCursor {
public:
  explicit MailCursor(std::string_view text) : text(text) {}
  bool AtEnd() const { return at >= text.size(); }
  unsigned char Peek() const { return AtEnd() ? 0 : static_cast<unsigned char>(text[at]); }
  void Advance(std::size_t count = 1) { at += count; }
  std::size_t Position() const { return at; }

  // The length of a multi-byte UTF-8 character at the cursor, or 0.
  std::size_t NonAscii() const {
    if (Peek() < 0x80) return 0;
    for (std::size_t length = 2; length <= 4 && at + length <= text.size(); ++length)
      if (IsValidUtf8(text.substr(at, length))) return length;
    return 0;
  }

private:
  std::string_view text;
  std::size_t at = 0;
};

bool IsAtext(unsigned char c) {
  if (IsAsciiAlnum(c)) return true;
  static constexpr std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
  return specials.find(static_cast<char>(c)) != std::string_view::npos;
}
bool IsQtext(unsigned char c) { return c == 33 || (c >= 35 && c <= 91) || (c >= 93 && c <= 126); }
bool IsDtext(unsigned char c) { return (c >= 33 && c <= 90) || (c >= 94 && c <= 126); }
bool IsWsp(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsVchar(unsigned char c) { return c >= 33 && c <= 126; }

bool Atoms(MailCursor& cursor) {
  const std::size_t start = cursor.Position();
  for (;;) {
    if (IsAtext(cursor.Peek())) cursor.Advance();
    else if (const std::size_t length = cursor.NonAscii()) cursor.Advance(length);
    else break;
  }
  return cursor.Position() > start;
}

// dot-atom-text = 1*atext *("." 1*atext)
bool DotAtom(MailCursor& cursor) {
  if (!Atoms(cursor)) return false;
  while (cursor.Peek() == '.') {
    cursor.Advance();
    if (!Atoms(cursor)) return false;
  }
  return true;
}

// A quoted-string (with quoted pairs) or a domain-literal (without) from its opening to its
// closing character; blanks and UTF-8 beyond ASCII are allowed inside.
bool Delimited(MailCursor& cursor, char open, char close, bool (*text)(unsigned char), bool quotedPairs) {
  if (cursor.Peek() != static_cast<unsigned char>(open)) return false;
  cursor.Advance();
  while (!cursor.AtEnd()) {
    unsigned char c = cursor.Peek();
    if (c == static_cast<unsigned char>(close)) {
      cursor.Advance();
      return true;
    }
    if (quotedPairs && c == '\\') {
      cursor.Advance();
      c = cursor.Peek();
      if (IsVchar(c) || IsWsp(c)) {
        cursor.Advance();
        continue;
      }
    } else if (text(c) || IsWsp(c)) {
      cursor.Advance();
      continue;
    }
    const std::size_t length = cursor.NonAscii();
    if (length == 0) return false;
    cursor.Advance(length);
  }
  return false;
}

bool IsAddrSpec(std::string_view email) {
  MailCursor cursor(email);
  if (!(cursor.Peek() == '"' ? Delimited(cursor, '"', '"', IsQtext, true) : DotAtom(cursor))) return false;
  if (cursor.Peek() != '@') return false;
  cursor.Advance();
  if (!(cursor.Peek() == '[' ? Delimited(cursor, '[', ']', IsDtext, false) : DotAtom(cursor))) return false;
  return cursor.AtEnd();
}

}  // namespace

std::optional<std::string> InputRules::CheckEmail(std::string_view email) {
  if (email.size() > maxEmailLength) return "Email is too long";
  if (!IsAddrSpec(email)) return "Incorrect email format";
  return std::nullopt;
}

std::string InputRules::NormalizeEmail(std::string_view email) {
  std::string key(email);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::optional<std::string> InputRules::CheckNick(std::string_view nick, const NickWordList& words) {
  if (nick.empty()) return "Nick cannot be empty";
  if (nick.size() > maxNickLength) return "Nick is too long (at most 24 characters)";
  // The game's own check leaves 7-bit ASCII without '*'. Its input never types control
  // characters, and a tab or a line feed in a nick would forge rows of every table it is in.
  for (char c : nick) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '*') return "Nick can't contain special symbols";
  }
  // The game cuts answers at the first end marker: a nick holding one would cut short every
  // table it is listed in.
  if (nick.find(Payload::endMarker) != std::string_view::npos) return "Nick can't contain special symbols";
  if (words.Matches(nick)) return "This nick is not allowed";
  return std::nullopt;
}

std::string InputRules::NickKey(std::string_view nick) {
  // Blanks at the ends are allowed (the game keeps them) but do not make another nick: " Joe"
  // would look like "Joe" in every table.
  const std::size_t first = nick.find_first_not_of(' ');
  nick = first == std::string_view::npos ? std::string_view() : nick.substr(first, nick.find_last_not_of(' ') - first + 1);
  std::string key(nick);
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
