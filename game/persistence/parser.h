#pragma once
// Reader of the positional text format, and the game's general character cursor (JSON, server answers).
// The text is UTF-8; a "character" is one code point, except that a byte that does not start a valid
// UTF-8 sequence counts as one character with that byte's value. The position only moves forward.
//
// Numbers end at the first character that cannot belong to them and that character is swallowed, so each
// written number carries exactly one separator after it. Only reads that must look at a next character
// (IsMatching, and so Int, Byte, Float) raise DataEnd at the end of the text; the others return 0, false
// or short texts there.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "game/persistence/culture.h"

namespace vk::game {

class Parser {
 public:
  class DataEnd : public std::runtime_error {
   public:
    explicit DataEnd(size_t position)
        : std::runtime_error("unexpected end of the text at character offset " + std::to_string(position)) {}
  };

  // What Char returns at the end of the text.
  static constexpr char32_t endChar = 0xFFFF;

  explicit Parser(std::string text, Culture culture = Culture::Invariant());

  const std::string& Text() const { return text; }
  // Byte offset of the next character.
  size_t Position() const { return position; }
  bool IsEnd() const { return position >= text.size(); }
  // The next character without consuming it; endChar at the end.
  char32_t Peek() const;

  char32_t Char();
  bool Bool();
  uint32_t UInt();
  int32_t Int();
  uint8_t Byte();
  float Float();
  engine::Vector3 Vector3();
  engine::Quaternion Quaternion();
  std::string String();
  std::string GetWord() { return GetSentence(' '); }
  std::string Paragraph() { return GetSentence('\t'); }
  std::string Row() { return GetSentence('\n'); }
  std::string GetSentence(char breakChar);
  std::string GetSentenceToEnd(char start, char end);
  std::string GetSentenceToLast(char breakChar);
  std::string GetTheRest();
  std::string GetTheRestOfLine();

  // Reads an Int count, then calls reader(*this) that many times.
  template <class T, class Reader>
  std::vector<T> GetList(Reader reader) {
    int32_t count = Int();
    std::vector<T> list;
    for (int32_t i = 0; i < count; ++i) {
      // A damaged count must not spin past the end of the text.
      if (IsEnd()) throw DataEnd(position);
      list.push_back(reader(*this));
    }
    return list;
  }

  // A quoted reflection text rebuilt as a T (defined with TxtUtils in txt_utils.h).
  template <class T>
  T DeserializeTxt();

  void Skip(char breakChar);
  void SkipChar();
  void SkipToNumber();
  void SkipWhiteSpaces();
  void SkipToEnd(char start, char end);
  // Consumes the next character when it is c; raises DataEnd when no character remains.
  bool IsMatching(char32_t c);

  static int Count(std::string_view text, char c);

 private:
  // Decodes the character at `at` and returns its size in bytes through `size`.
  char32_t Decode(size_t at, size_t& size) const;
  // Byte offset just past the closing `end` of the current level, or npos; `closing` gets its offset.
  size_t FindClosing(char start, char end, size_t& closing) const;

  std::string text;
  size_t position = 0;
  Culture culture;
};

}  // namespace vk::game
