// The lenient JSON reader over any text: construction either succeeds or reports a duplicate name, and
// every member can be asked for as a number or a nested object without crashing.

#include <cstdint>
#include <string>

#include "game/persistence/json_object.h"

namespace {

struct Tyre {
  float grip = 0;
  int count = 0;
  std::string name;
};
void from_json(const nlohmann::json& json, Tyre& tyre) {
  tyre.grip = json.value("grip", 0.0f);
  tyre.count = json.value("count", 0);
  tyre.name = json.value("name", std::string());
}

void Walk(const vk::game::JsonObject& object, int depth) {
  for (const auto& [name, raw] : object.Values()) {
    try {
      object.GetFloat(name);
    } catch (const vk::game::JsonError&) {
    }
    try {
      object.GetObject<Tyre>(name);
    } catch (const vk::game::JsonError&) {
    }
    if (depth < 8) {
      try {
        Walk(object.GetObject(name), depth + 1);
      } catch (const vk::game::JsonError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vk::game::JsonObject object(std::string(reinterpret_cast<const char*>(data), size));
    Walk(object, 0);
  } catch (const vk::game::JsonError&) {
  }
  return 0;
}
