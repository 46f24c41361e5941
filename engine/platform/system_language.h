#pragma once
// The player's system language, from the POSIX locale variables.

#include <string>

namespace vk::engine {

class SystemLanguage {
 public:
  // Two-letter (or longer) language code in lower case, e.g. "en"; empty for the C/POSIX locale or when unset.
  static std::string Code();
  static bool IsEnglish() { return Code() == "en"; }
  // The rule above for given values of LC_ALL, LC_MESSAGES and LANG (null for unset), in that priority.
  static std::string CodeFrom(const char* lcAll, const char* lcMessages, const char* lang);
};

}  // namespace vk::engine
