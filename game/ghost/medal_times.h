#pragma once
// A section's four medal times from its platinum time: the built-in ghost's run is platinum, and
// gold, silver and bronze are that time multiplied by the direction's medal multipliers, rounded half
// to even to whole milliseconds. Bronze first, as the map records keep them.

#include <array>
#include <cstdint>

#include "game/car/car_info.h"

namespace vk::game {

class MedalTimes {
 public:
  static std::array<int32_t, 4> FromPlatinum(int32_t platinum, MapType mapType);
};

}  // namespace vk::game
