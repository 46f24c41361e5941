#pragma once
// The value-cutting rule of the game's lenient JSON reader. It does not validate JSON; it only cuts out
// the raw text of the next value:
//   "text"      -> the characters up to the next double quote (no escapes); the quote and one more
//                  character (the comma) are consumed;
//   {...] [...] -> the characters between the bracket and its match (same kind counted only), without the
//                  outer brackets; the closing bracket and one more character are consumed;
//   otherwise   -> the character and everything up to the next comma or the end, trailing white space
//                  included; the comma is consumed.

#include <string>

#include "game/persistence/parser.h"

namespace vk::game {

class BaseJsonParser {
 public:
  explicit BaseJsonParser(std::string text) : parser(std::move(text)) {}
  virtual ~BaseJsonParser() = default;

  std::string GetValue();

 protected:
  Parser parser;
};

}  // namespace vk::game
