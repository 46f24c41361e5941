/*
 * Reads values one after another from a text that the parser owns, with a single byte offset as
 * the shared state. Number reads go through Char, which decodes one UTF-8 character and moves the
 * offset past it, while the sentence and skip methods search for bytes directly. Callers must
 * therefore read fields in the order they were written, since each read starts where the previous
 * one stopped.
 */
#include "game/persistence/parser.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vk::game {
namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The last two values match both as two-byte UTF-8 characters and as single stray bytes, because
// Decode returns the same number for either.
bool IsWhiteSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0xA0;
}

// Parses the collected characters of a number. The buffer may be malformed ("1E", "."); whatever
// prefix is a number counts, and nothing at all gives 0.
float ParseNumber(const std::string& buffer) {
  const char* first = buffer.data();
  const char* last = first + buffer.size();
  float value = 0.0f;
  auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ec == std::errc()) return value;
  if (result.ec != std::errc::result_out_of_range) return 0.0f;
  // Beyond single precision: infinity when the magnitude is large, zero when it is tiny.
  double wide = 0.0;
  // A double can still hold values such as 1E+39, which becomes infinity here, or 1E-50, which the
  // cast turns into zero.
  auto wideResult = std::from_chars(first, last, wide, std::chars_format::general);
  if (wideResult.ec == std::errc()) {
    if (std::fabs(wide) > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(wide);
  }
  // Even a double cannot hold the number, so only the exponent's sign tells the two cases apart:
  // "1E-400" gives zero and "1E+400" gives infinity.
  bool tiny = buffer.find("E-") != std::string::npos || buffer.find("e-") != std::string::npos;
  return tiny ? 0.0f : std::numeric_limits<float>::infinity();
}

}  // namespace

Parser::Parser(std::string text, Culture culture) : text(std::move(text)), culture(culture) {}

char32_t Parser::Decode(size_t at, size_t& size) const {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The early returns below keep this size, so a malformed sequence still moves the reader on by
  // one byte.
  size = 1;
  if (lead < 0x80) return lead;
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return lead;
  // The shift leaves the lead byte's payload bits. For the bytes C3 A9 the mask is 1F, the lead
  // gives 3, and (3 << 6) | 29 makes E9 (all hexadecimal).
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return lead;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return lead;
  }
  size = length;
  return code;
}

char32_t Parser::Peek() const {
  if (IsEnd()) return endChar;
  size_t size = 0;
  return Decode(position, size);
}

char32_t Parser::Char() {
  if (IsEnd()) return endChar;
  size_t size = 0;
  char32_t c = Decode(position, size);
  position += size;
  return c;
}

// Takes exactly one character and no separator after it, unlike the number reads.
bool Parser::Bool() { return Char() == '1'; }

uint32_t Parser::UInt() {
  uint32_t value = 0;
  while (!IsEnd()) {
    char32_t c = Char();
    if (!IsDigit(c)) break;
    value = value * 10u + static_cast<uint32_t>(c - '0');  // wraps on overflow, as unsigned arithmetic does
  }
  return value;
}

int32_t Parser::Int() {
  bool negative = IsMatching('-');
  uint32_t value = UInt();
  // Negating as unsigned lets "-2147483648" through, whose magnitude does not fit a signed 32-bit
  // integer.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
uint8_t Parser::Byte() { return static_cast<uint8_t>(Int()); }

float Parser::Float() {
  bool negative = IsMatching('-');
  // Infinities and NaN as the writer spells them.
  for (std::string_view word : {"Infinity", "NaN"}) {
    if (std::string_view(text).substr(position, word.size()) == word) {
      position += word.size();
      if (!IsEnd()) Char();
      float value = word == "NaN" ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
      return negative ? -value : value;
    }
  }
  std::string buffer;
  bool separatorTaken = false;
  while (!IsEnd()) {
    char32_t c = Char();
    // The culture's separator becomes a dot because from_chars accepts nothing else. A second
    // separator ends the number: "1.2.3" gives 1.2 and leaves "3".
    if (c == static_cast<unsigned char>(culture.decimalSeparator) && !separatorTaken) {
      separatorTaken = true;
      buffer += '.';
    } else if (c == 'E') {
      buffer += 'E';
      // The exponent sign is whatever follows; a foreign one makes the exponent unreadable, not the number.
      if (!IsEnd()) {
        char32_t sign = Char();
        buffer += sign < 0x80 ? static_cast<char>(sign) : '?';
      }
    } else if (IsDigit(c)) {
      buffer += static_cast<char>(c);
    } else {
      break;
    }
  }
  float value = buffer.empty() ? 0.0f : ParseNumber(buffer);
  return negative ? -value : value;
}

engine::Vector3 Parser::Vector3() {
  float x = Float();
  float y = Float();
  float z = Float();
  return {x, y, z};
}

engine::Quaternion Parser::Quaternion() {
  float x = Float();
  float y = Float();
  float z = Float();
  float w = Float();
  return {x, y, z, w};
}

std::string Parser::String() {
  // Drops the opening quote without checking that it is one.
  SkipChar();
  return GetSentence('"');
}

std::string Parser::GetSentence(char breakChar) {
  // A byte search is enough for an ASCII break character, which cannot occur inside a multi-byte
  // UTF-8 character. Without a match the rest of the text is the sentence.
  size_t found = text.find(breakChar, position);
  size_t end = found == std::string::npos ? text.size() : found;
  std::string result = text.substr(std::min(position, text.size()), end - std::min(position, text.size()));
  position = found == std::string::npos ? text.size() : found + 1;
  return result;
}

size_t Parser::FindClosing(char start, char end, size_t& closing) const {
  // The level starts at 1 because the caller has already consumed the opening character. In
  // "a{b}c}d" the closing offset is 5 and the result 6. The two characters must differ, or each
  // one would count as an opening.
  int level = 1;
  for (size_t i = position; i < text.size(); ++i) {
    if (text[i] == start) {
      ++level;
    } else if (text[i] == end && --level == 0) {
      closing = i;
      return i + 1;
    }
  }
  closing = text.size();
  return std::string::npos;
}

std::string Parser::GetSentenceToEnd(char start, char end) {
  size_t closing = 0;
  size_t after = FindClosing(start, end, closing);
  // With no closing character, `closing` is the text's size and the whole remainder is returned.
  std::string result = IsEnd() ? std::string() : text.substr(position, closing - position);
  position = after == std::string::npos ? text.size() : after;
  return result;
}

void Parser::SkipToEnd(char start, char end) {
  size_t closing = 0;
  size_t after = FindClosing(start, end, closing);
  position = after == std::string::npos ? text.size() : after;
}

std::string Parser::GetSentenceToLast(char breakChar) {
  size_t last = text.rfind(breakChar);
  if (last == std::string::npos) return {};
  position = std::min(text.size(), position + last + 1);
  return text.substr(0, last);
}

std::string Parser::GetTheRest() {
  std::string result = IsEnd() ? std::string() : text.substr(position);
  position = text.size();
  return result;
}

std::string Parser::GetTheRestOfLine() {
  if (IsEnd()) return {};
  size_t found = text.find_first_of("\r\n", position);
  if (found == std::string::npos) return GetTheRest();
  std::string result = text.substr(position, found - position);
  position = found + 1;
  // A carriage return and line feed pair counts as one line break.
  if (text[found] == '\r' && position < text.size() && text[position] == '\n') ++position;
  return result;
}

void Parser::Skip(char breakChar) {
  size_t found = text.find(breakChar, position);
  position = found == std::string::npos ? text.size() : found + 1;
}

void Parser::SkipChar() { Char(); }

void Parser::SkipToNumber() {
  while (!IsEnd() && !IsDigit(Peek())) Char();
}

void Parser::SkipWhiteSpaces() {
  while (!IsEnd() && IsWhiteSpace(Peek())) Char();
}

// Leaves a character that does not match in place, which is how Int and Float test for an optional
// minus sign.
bool Parser::IsMatching(char32_t c) {
  if (IsEnd()) throw DataEnd(position);
  if (Peek() != c) return false;
  Char();
  return true;
}

int Parser::Count(std::string_view text, char c) {
  int count = 0;
  for (char x : text) count += x == c;
  return count;
}

}  // namespace vk::game
