#pragma once
// The words a nick may not contain (data/words/nick_words.txt: one lower-case entry a line, some with
// digits, symbols or blanks). A nick matches a word when, for the first word in list order that it
// equals or contains:
//   - it equals the word, or
//   - at the word's first occurrence (only that one is judged) both edges are set apart: an edge is at
//     the end of the text, next to a non-letter, or at a change between upper and lower case in the
//     typed nick (exactly one of the two letters around it is upper case).
// So a listed word inside a longer word written all in lower case passes, and the same word written in
// capitals between lower-case letters does not. Text is compared by code point; case follows the Latin,
// Greek and Cyrillic alphabets.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vk::game {

class NickWordListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NickWordList {
 public:
  NickWordList() = default;
  explicit NickWordList(const std::vector<std::string>& words);

  // One word a line; blank lines are skipped, a trailing '\r' is dropped. Throws NickWordListError
  // naming the file when it cannot be read or a line is not UTF-8 text.
  static NickWordList Load(const std::filesystem::path& path);

  bool Matches(std::string_view nick) const;
  size_t Size() const { return words.size(); }

  // Text helpers shared with the nick check.
  static std::u32string Decode(std::string_view utf8);
  static std::u32string ToLower(std::u32string text);
  static char32_t ToLower(char32_t c);
  static bool IsLetter(char32_t c);
  static bool IsUpper(char32_t c) { return ToLower(c) != c; }
  static bool IsValidUtf8(std::string_view text);

 private:
  std::vector<std::u32string> words;
};

}  // namespace vk::game
