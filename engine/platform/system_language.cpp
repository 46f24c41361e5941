/*
 * Picks the first locale variable that is set and cuts it down to a lower-case language code.
 */
#include "engine/platform/system_language.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace vk::engine {

std::string SystemLanguage::CodeFrom(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* value = nullptr;
  // An empty variable counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8" the result is "de".
  for (const char* candidate : {lcAll, lcMessages, lang}) {
    if (candidate && *candidate) {
      value = candidate;
      break;
    }
  }
  if (!value) return {};
  std::string_view text(value);
  // "en_GB.UTF-8@euro": the language is everything before the territory, code set or modifier.
  text = text.substr(0, text.find_first_of("_.@"));
  // Tested after the cut, so "C.UTF-8" also gives an empty code.
  if (text == "C" || text == "POSIX") return {};
  std::string code;
  // tolower is undefined for negative values, hence the unsigned char.
  for (char c : text) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

std::string SystemLanguage::Code() {
  return CodeFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace vk::engine
