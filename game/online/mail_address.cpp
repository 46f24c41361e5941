/*
 * Checks that a text is exactly one bare mail address and splits it at the @ sign. Parse moves a
 * single Cursor forward through the local part, the @ and the domain; each rule consumes the
 * characters it accepts and reports whether it was satisfied. There is no backtracking: after a
 * failed rule the cursor may stand anywhere, so Parse gives up at once.
 */
#include "game/online/mail_address.h"

#include "game/online/nick_word_list.h"

namespace vk::game {

namespace {

// Holds a view, not a copy, so the text must outlive the cursor. Peek gives 0 at the end, a value
// that none of the character tests below accepts, so the rules stop there without a bounds check
// of their own.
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
    // Tries the shortest length first. A cut-off sequence is not valid UTF-8, so the first length
    // that passes covers exactly one character.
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

// Leaves out the double quote (34) and the backslash (92), which Delimited handles itself.
bool IsQtext(unsigned char c) { return c == 33 || (c >= 35 && c <= 91) || (c >= 93 && c <= 126); }
// Leaves out the opening bracket (91), the backslash (92) and the closing bracket (93).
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
  // Each dot needs an atom after it, so "a..b" and "a." fail here, while ".a" already failed at
  // the first atom.
  while (cursor.Peek() == '.') {
    cursor.Advance();
    if (!Atoms(cursor)) return false;
  }
  return true;
}

// The body of a quoted-string or a domain-literal: from `open` to `close`, each character either
// `text` (or blank, or UTF-8 beyond ASCII) or, where `quotedPairs` allows, a backslash and the next one.
template <class IsText>
bool Delimited(Cursor& cursor, char open, char close, IsText text, bool quotedPairs) {
  if (cursor.Peek() != static_cast<unsigned char>(open)) return false;
  cursor.Advance();
  while (!cursor.AtEnd()) {
    unsigned char c = cursor.Peek();
    // May match right after the opening character, so an empty quoted string or literal is
    // accepted.
    if (c == static_cast<unsigned char>(close)) {
      cursor.Advance();
      return true;
    }
    if (quotedPairs && c == '\\') {
      cursor.Advance();
      // The escaped character is not compared with `close`, so a quote after a backslash does not
      // end the string. If the text ends after the backslash, c is 0 and the check for a UTF-8
      // character below fails.
      c = cursor.Peek();
      if (IsVchar(c) || IsWsp(c)) {
        cursor.Advance();
        continue;
      }
    } else if (text(c) || IsWsp(c)) {
      cursor.Advance();
      continue;
    }
    // Reached by a character that neither branch took, with or without a backslash before it; just
    // UTF-8 beyond ASCII gets past this point.
    size_t length = cursor.NonAscii();
    if (length == 0) return false;
    cursor.Advance(length);
  }
  // The text ran out before the closing character.
  return false;
}

// quoted-string = DQUOTE *([WSP] (qtext / quoted-pair)) [WSP] DQUOTE
bool QuotedString(Cursor& cursor) {
  return Delimited(cursor, '"', '"', [](unsigned char c) { return IsQtext(c); }, true);
}

// domain-literal = "[" *([WSP] dtext) [WSP] "]"
bool DomainLiteral(Cursor& cursor) {
  return Delimited(cursor, '[', ']', [](unsigned char c) { return IsDtext(c); }, false);
}

}  // namespace

std::optional<MailAddress> MailAddress::Parse(std::string_view text) {
  Cursor cursor(text);
  const size_t localStart = cursor.Position();
  // The first character alone decides which form is tried; a failed quoted string is not tried
  // again as a dot-atom.
  if (!(cursor.Peek() == '"' ? QuotedString(cursor) : DotAtom(cursor))) return std::nullopt;
  std::string local(cursor.Since(localStart));
  if (cursor.Peek() != '@') return std::nullopt;
  cursor.Advance();
  const size_t domainStart = cursor.Position();
  if (!(cursor.Peek() == '[' ? DomainLiteral(cursor) : DotAtom(cursor))) return std::nullopt;
  // Rejects leftovers: the rules stop at the first character they cannot use, such as a trailing
  // blank.
  if (!cursor.AtEnd()) return std::nullopt;
  return MailAddress(std::move(local), std::string(cursor.Since(domainStart)));
}

}  // namespace vk::game
