/*
 * Cuts raw values one after another, each GetValue call leaving the shared parser where the next
 * value starts.
 */
#include "game/persistence/base_json_parser.h"

namespace vk::game {

std::string BaseJsonParser::GetValue() {
  char32_t first = parser.Peek();
  if (first == '"') {
    parser.SkipChar();
    std::string value = parser.GetSentence('"');
    // GetSentence has already consumed the closing quote; this skips the comma.
    parser.SkipChar();
    return value;
  }
  if (first == '{' || first == '[') {
    parser.SkipChar();
    std::string value = first == '{' ? parser.GetSentenceToEnd('{', '}') : parser.GetSentenceToEnd('[', ']');
    parser.SkipChar();
    return value;
  }
  std::string value;
  if (!parser.IsEnd()) value = parser.GetSentence(',');
  return value;
}

}  // namespace vk::game
