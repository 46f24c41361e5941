#include "game/persistence/json_object.h"

#include <cctype>
#include <charconv>

namespace vk::game {

void JsonObject::ObjectParser::Parse() {
  while (!parser.IsEnd()) {
    // Up to and past the next quote: skips an opening brace, white space and commas.
    parser.Skip('"');
    if (parser.IsEnd()) return;  // trailing text without another name, such as the closing brace
    std::string name = parser.GetSentence('"');
    parser.SkipChar();  // the colon
    parser.SkipWhiteSpaces();
    std::string value = GetValue();
    if (!values.emplace(name, std::move(value)).second) {
      throw JsonError("the name \"" + name + "\" occurs twice in one object");
    }
    parser.SkipWhiteSpaces();
  }
}

JsonObject::JsonObject(std::string json) {
  // A whole object loses its outer braces first, so that a number as its last member does not end with "}".
  size_t first = json.find_first_not_of(" \t\r\n");
  size_t last = json.find_last_not_of(" \t\r\n");
  if (first != std::string::npos && json[first] == '{' && json[last] == '}' && last > first) {
    json = json.substr(first + 1, last - first - 1);
  }
  ObjectParser parser(std::move(json), values);
  parser.Parse();
}

const std::string& JsonObject::Raw(std::string_view name) const {
  auto it = values.find(std::string(name));
  if (it == values.end()) throw JsonError("the object has no member \"" + std::string(name) + "\"");
  return it->second;
}

float JsonObject::GetFloat(std::string_view name) const {
  const std::string& raw = Raw(name);
  size_t first = 0;
  size_t last = raw.size();
  while (first < last && std::isspace(static_cast<unsigned char>(raw[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(raw[last - 1]))) --last;
  const char* begin = raw.data() + first;
  const char* end = raw.data() + last;
  if (begin != end && *begin == '+') ++begin;  // an explicit plus sign is allowed, as in the invariant culture
  float value = 0.0f;
  auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (begin == end || result.ec != std::errc() || result.ptr != end) {
    throw JsonError("the member \"" + std::string(name) + "\" is not a number: \"" + raw + "\"");
  }
  return value;
}

JsonObject JsonObject::GetObject(std::string_view name) const { return JsonObject(Raw(name)); }

}  // namespace vk::game
