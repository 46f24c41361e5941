// A car record over any JSON: it reads or throws CarInfoError naming the field; a record it reads
// answers its stats for every upgrade level.

#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "game/car/car_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    const auto car = vk::game::CarInfo::FromJson(json);
    for (int upgrade = 0; upgrade < vk::game::CarInfo::upgradeLevels; ++upgrade) (void)car.CurrentStats(upgrade);
  } catch (const vk::game::CarInfoError&) {
  }
  return 0;
}
