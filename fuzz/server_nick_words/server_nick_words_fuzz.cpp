// The server's nick word list over any list and nick. The input is the list (one word a line),
// a NUL, then the nick; the list is also read from a file as the server loads it. The server's
// matching and the game's must agree on any text: the game refuses the same nicks before it
// sends them.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/nick_word_list.h"
#include "server/nick_word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string listPath = "/tmp/vk-fuzz-words-" + std::to_string(getpid());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view list = input.substr(0, split);
  const std::string_view nick = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  std::ofstream(listPath, std::ios::binary | std::ios::trunc) << list;
  const auto server = vk::server::NickWordList::Load(listPath);
  const bool serverMatch = server.Matches(nick);

  // The file reading drops a line's trailing carriage return; the game's list below is built from the
  // lines as they are.
  if (list.find('\r') != std::string_view::npos) return 0;
  std::vector<std::string> words;
  for (std::string_view rest = list; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    words.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const vk::game::NickWordList game(words);
  if (game.Matches(nick) != serverMatch) std::abort();
  return 0;
}
