#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk::server {

// Words a nick may not contain, matched the way the game matches them before it sends a
// sign-up: a listed word inside a longer lower-case word passes, the same word set apart by
// non-letters or by a change between upper and lower case does not. Text is UTF-8 compared by
// code point, with the Latin, Greek and Cyrillic alphabets' case.
class NickWordList {
public:
  NickWordList() = default;
  explicit NickWordList(std::vector<std::string> words);

  // One word per line, compared in lower case; blank lines are skipped. Throws
  // std::runtime_error naming the file when it cannot be read.
  static NickWordList Load(const std::string& path);

  bool Matches(std::string_view nick) const;
  std::size_t Size() const { return words_.size(); }

private:
  std::vector<std::u32string> words_;
};

}  // namespace vk::server
