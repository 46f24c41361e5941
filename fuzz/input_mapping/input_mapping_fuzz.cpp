// The player's input.json over any text: it reads or throws InputMappingError; what it reads
// writes back to JSON that reads to the same mapping.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vk::engine::InputMapping;
  InputMapping mapping;
  try {
    mapping = InputMapping::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vk::engine::InputMappingError&) {
    return 0;
  }
  if (!(InputMapping::FromJson(mapping.ToJson()) == mapping)) std::abort();
  return 0;
}
