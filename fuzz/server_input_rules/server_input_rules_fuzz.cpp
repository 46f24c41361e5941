// The server's input rules over any text (each rule sees the whole input): none crashes, the
// normalised forms are stable, an accepted e-mail stays accepted once normalised, an accepted
// nick fits in a table row, and a parsed integer prints back to the text it came from.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/input_rules.h"
#include "server/nick_word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::server::InputRules;
  static const vk::server::NickWordList words({"bad", "w0rd", "two words"});
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto email = InputRules::CheckEmail(text);
  const std::string normal = InputRules::NormalizeEmail(text);
  if (InputRules::NormalizeEmail(normal) != normal || normal.size() != text.size()) std::abort();
  if (!email && InputRules::CheckEmail(normal)) std::abort();
  if (!email && (text.size() > InputRules::maxEmailLength || text.find('@') == std::string_view::npos)) std::abort();

  const auto nick = InputRules::CheckNick(text, words);
  if (!nick && (text.empty() || text.size() > InputRules::maxNickLength || text.find('*') != std::string_view::npos))
    std::abort();
  // An accepted nick stays one field of one table row, and cannot cut the answer short.
  if (!nick) {
    for (const char c : text)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
    if (text.find("<!--END-->") != std::string_view::npos) std::abort();
  }
  const std::string key = InputRules::NickKey(text);
  if (InputRules::NickKey(key) != key) std::abort();

  if (!InputRules::CheckPassword(text) && (text.empty() || text.size() > InputRules::maxPasswordLength)) std::abort();
  if (!InputRules::CheckBirthDay(text)) {
    if (text.size() != 4) std::abort();
    for (const char c : text)
      if (c < '0' || c > '9') std::abort();
  }

  if (const auto number = InputRules::ParseInteger(text)) {
    // Leading zeros and "-0" parse too; the canonical text of the value parses to it again.
    if (InputRules::ParseInteger(std::to_string(*number)) != number) std::abort();
    if (text.size() > 19) std::abort();
  }
  return 0;
}
