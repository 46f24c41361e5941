// A ghost file written as JSON, over any text: it reads or throws; what it reads writes back to JSON
// that reads to a file writing the same JSON again (texts are compared, so NaN samples count too).

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/ghost/ghost_file_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::game::GhostFileJson;
  std::string first;
  try {
    first = GhostFileJson::ToJson(GhostFileJson::FromJson(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (GhostFileJson::ToJson(GhostFileJson::FromJson(first)) != first) std::abort();
  return 0;
}
