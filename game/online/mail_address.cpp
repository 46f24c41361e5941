#include "game/online/mail_address.h"

#include "game/online/nick_word_list.h"

namespace vk::game {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text(text) {}
  bool AtEnd() const { return at >= text.size(); }
  unsigned char Peek() const { return AtEnd() ? 0 : static_cast<unsigned char>(text[at]); }
  size_t Position() const { return at; }
  void Advance(size_t count = 1) { at += count; }
  std::string_view Since(size_t start) const { return text.substr(start, at - start); }

  // The length of a multi-byte UTF-8 character at the cursor (RFC 6532 UTF8-non-ascii), or 0.
  size_t NonAscii() const {
    if (Peek() < 0x80) return 0;
    for (size_t length = 2; length <= 4 && at + length <= text.size(); ++length)
      if (NickWordList::IsValidUtf8(text.substr(at, length))) return length;
    return 0;
  }

 private:
  std::string_view text;
  size_t at = 0;
};

bool IsAtext(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view specials = "!#$%&'*+-/=?^_`{|}~";
  return specials.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsQtext(unsigned char c) { return c == 33 || (c >= 35 && c <= 91) || (c >= 93 && c <= 126); }
bool IsDtext(unsigned char c) { return (c >= 33 && c <= 90) || (c >= 94 && c <= 126); }
bool IsWsp(unsigned char c) { return c == ' ' || c == '\t'; }
bool IsVchar(unsigned char c) { return c >= 33 && c <= 126; }

// One or more atext characters.
bool Atoms(Cursor& cursor) {
  const size_t start = cursor.Position();
  for (;;) {
    if (IsAtext(cursor.Peek())) {
      cursor.Advance();
    } else if (size_t length = cursor.NonAscii()) {
      cursor.Advance(length);
    } else {
      break;
    }
  }
  return cursor.Position() > start;
}

// dot-atom-text = 1*atext *("." 1*atext)
bool DotAtom(Cursor& cursor) {
  if (!Atoms(cursor)) return false;
  while (cursor.Peek() == '.') {
    cursor.Advance();
    if (!Atoms(cursor)) return false;
  }
  return true;
}

// quoted-string = DQUOTE *([WSP] (qtext / quoted-pair)) [WSP] DQUOTE
bool QuotedString(Cursor& cursor) {
  if (cursor.Peek() != '"') return false;
  cursor.Advance();
  while (!cursor.AtEnd()) {
    const unsigned char c = cursor.Peek();
    if (c == '"') {
      cursor.Advance();
      return true;
    }
    if (c == '\\') {
      cursor.Advance();
      const unsigned char escaped = cursor.Peek();
      if (IsVchar(escaped) || IsWsp(escaped)) {
        cursor.Advance();
      } else if (size_t length = cursor.NonAscii()) {
        cursor.Advance(length);
      } else {
        return false;
      }
    } else if (IsQtext(c) || IsWsp(c)) {
      cursor.Advance();
    } else if (size_t length = cursor.NonAscii()) {
      cursor.Advance(length);
    } else {
      return false;
    }
  }
  return false;
}

// domain-literal = "[" *([WSP] dtext) [WSP] "]"
bool DomainLiteral(Cursor& cursor) {
  if (cursor.Peek() != '[') return false;
  cursor.Advance();
  while (!cursor.AtEnd()) {
    const unsigned char c = cursor.Peek();
    if (c == ']') {
      cursor.Advance();
      return true;
    }
    if (IsDtext(c) || IsWsp(c)) {
      cursor.Advance();
    } else if (size_t length = cursor.NonAscii()) {
      cursor.Advance(length);
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

std::optional<MailAddress> MailAddress::Parse(std::string_view text) {
  Cursor cursor(text);
  const size_t localStart = cursor.Position();
  if (!(cursor.Peek() == '"' ? QuotedString(cursor) : DotAtom(cursor))) return std::nullopt;
  std::string local(cursor.Since(localStart));
  if (cursor.Peek() != '@') return std::nullopt;
  cursor.Advance();
  const size_t domainStart = cursor.Position();
  if (!(cursor.Peek() == '[' ? DomainLiteral(cursor) : DotAtom(cursor))) return std::nullopt;
  if (!cursor.AtEnd()) return std::nullopt;
  return MailAddress(std::move(local), std::string(cursor.Since(domainStart)));
}

}  // namespace vk::game
