#pragma once
// The payload of a successful answer, with the readers the services use on it.

#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/parser.h"

namespace vk::game {

class Response {
 public:
  explicit Response(std::string text) : text(std::move(text)) {}

  const std::string& Text() const { return text; }
  // A fresh reader over the payload (invariant culture).
  ::vk::game::Parser Parser() const { return ::vk::game::Parser(text); }
  // An optional '-' and the digits at the start of the payload; 0 when there are none.
  int32_t Int() const;
  bool IsEmpty() const { return text.empty(); }
  bool IsFalse() const { return text.find("false") != std::string::npos; }

  // Calls reader(parser) until the parser reaches the end, collecting what it returns.
  template <class T, class Reader>
  std::vector<T> GetList(Reader reader) const {
    ::vk::game::Parser parser = Parser();
    return GetList<T>(reader, parser);
  }
  template <class T, class Reader>
  static std::vector<T> GetList(Reader reader, ::vk::game::Parser& parser) {
    std::vector<T> list;
    while (!parser.IsEnd()) {
      const size_t before = parser.Position();
      list.push_back(reader(parser));
      // A reader that takes nothing would loop for ever on the same characters.
      if (parser.Position() == before) break;
    }
    return list;
  }

 private:
  std::string text;
};

}  // namespace vk::game
