#include "server/nick_word_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vk::server {

namespace {

// The text rules below are the game's (game/online/nick_word_list.cpp), copied on purpose: the server
// shares no code with the game, and tests/server/nick_rule_test.cpp holds both to one table of cases.
// Text is compared by code point; case follows the Latin, Greek and Cyrillic alphabets.

// Length of the UTF-8 sequence at `at`, or 0 when it is not a valid one; `code` gets its code point.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& code) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    code = c;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    value = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    value = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code = value;
  return length;
}

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code = 0;
    std::size_t length = DecodeOne(utf8, at, code);
    if (length == 0) {
      code = static_cast<unsigned char>(utf8[at]);  // a stray byte stands for itself
      length = 1;
    }
    out.push_back(code);
    at += length;
  }
  return out;
}

char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1 letters, not the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {                  // Latin Extended-A: pairs upper/lower
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
      return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    return c;
  }
  if (c == 0x386) return 0x3AC;  // Greek with tonos
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;  // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

bool IsUpper(char32_t c) { return Lower(c) != c; }

bool IsLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;  // Latin-1 and Latin Extended-A/B
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387;               // Greek
  if (c >= 0x400 && c <= 0x481) return true;                     // Cyrillic
  if (c >= 0x48A && c <= 0x52F) return true;
  return false;
}

std::u32string Lowered(std::u32string text) {
  for (char32_t& c : text) c = Lower(c);
  return text;
}

}  // namespace

NickWordList::NickWordList(std::vector<std::string> list) {
  for (auto& word : list) {
    if (!word.empty()) words_.push_back(Lowered(Decode(word)));
  }
}

NickWordList NickWordList::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read the nick word list " + path + ": " + std::strerror(errno));
  std::vector<std::string> list;
  std::string line;
  while (std::getline(in, line)) {
    // In a file with CRLF line ends, getline leaves the '\r', which would become part of the word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list.push_back(line);
  }
  if (in.bad()) throw std::runtime_error("Cannot read the nick word list " + path);
  return NickWordList(std::move(list));
}

bool NickWordList::Matches(std::string_view typed) const {
  const std::u32string nick = Decode(typed);
  const std::u32string lower = Lowered(nick);
  for (const std::u32string& word : words_) {
    if (lower == word) return true;
    // Only the first occurrence is judged, as the game does.
    const std::size_t at = lower.find(word);
    if (at == std::u32string::npos) continue;
    const std::size_t end = at + word.size();
    const bool leftEdge = at == 0 || !IsLetter(lower[at - 1]) || IsUpper(nick[at - 1]) != IsUpper(nick[at]);
    const bool rightEdge =
        end == lower.size() || !IsLetter(lower[end]) || IsUpper(nick[end - 1]) != IsUpper(nick[end]);
    if (leftEdge && rightEdge) return true;
  }
  return false;
}

}  // namespace vk::server
