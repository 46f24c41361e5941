#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/request_error.h"

namespace vk::server {

// The decoded fields of one application/x-www-form-urlencoded body, in the order sent.
// Every value is checked once here to be valid UTF-8 without NUL characters, so the pages and
// both databases only ever see well-formed text.
class Form {
public:
  Form() = default;

  // Throws RequestError for a bad %-escape, a field given twice, a NUL or broken UTF-8.
  static Form Parse(std::string_view body);

  // The value of a field, or nullptr when it was not sent.
  const std::string* Find(std::string_view name) const;
  // The value of a field; throws RequestError naming the field when it was not sent.
  const std::string& Require(std::string_view name) const;

  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields; }

private:
  std::vector<std::pair<std::string, std::string>> fields;
};

// True when the bytes are UTF-8 with no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace vk::server
