/*
 * Reads a payload as a number, with 0 for an empty one.
 */
#include "game/online/response.h"

namespace vk::game {

int32_t Response::Int() const {
  ::vk::game::Parser parser = Parser();
  if (parser.IsEnd()) return 0;
  return parser.Int();
}

}  // namespace vk::game
