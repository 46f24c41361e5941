// A map record over any JSON, read against a real land record: it reads or throws MapDataError
// naming the field. The land records are fuzzed through the same reader of the same file format.

#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "game/race/land_info.h"
#include "game/race/map_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vk::game::LandInfo land = vk::game::LandInfo::Load(VK_SOURCE_DIR "/data/lands/alpine.json");
  const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    (void)vk::game::MapInfo::FromJson(json, "Map01", land);
  } catch (const vk::game::MapDataError&) {
  }
  try {
    (void)vk::game::LandInfo::FromJson(json, "fuzz");
  } catch (const vk::game::MapDataError&) {
  }
  return 0;
}
