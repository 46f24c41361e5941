/*
 * Keeps a list of lower-cased words and tells whether a nick holds one of them as a separate word.
 * The search runs on a lowered copy, but edges are judged on the nick as typed, because its
 * capitals mark borders. Lowering keeps the length, so one index fits both strings.
 */
#include "server/nick_word_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vk::server {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace

NickWordList::NickWordList(std::vector<std::string> list) {
  for (auto& word : list) {
    // An empty word would be found at position 0 of any nick.
    if (!word.empty()) words.push_back(Lowered(word));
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

bool NickWordList::Matches(std::string_view nick) const {
  const std::string lower = Lowered(nick);
  for (const std::string& word : words) {
    if (lower == word) return true;
    // Only the first occurrence is judged, as the game does.
    const std::size_t at = lower.find(word);
    if (at == std::string::npos) continue;
    const std::size_t end = at + word.size();
    // For the word "bad", "myBad" has a left edge between 'y' and 'B' and is matched, while
    // "mybad" has none and is not.
    const bool leftEdge =
        at == 0 || !IsLetter(lower[at - 1]) || IsUpper(nick[at - 1]) != IsUpper(nick[at]);
    const bool rightEdge =
        end == lower.size() || !IsLetter(lower[end]) || IsUpper(nick[end - 1]) != IsUpper(nick[end]);
    if (leftEdge && rightEdge) return true;
  }
  return false;
}

}  // namespace vk::server
