/*
 * Scales a platinum time by the multiplier table that GhostStepTable also reads.
 */
#include "game/ghost/medal_times.h"

#include "engine/core/rounding.h"
#include "game/config/engine.h"

namespace vk::game {

std::array<int32_t, 4> MedalTimes::FromPlatinum(int32_t platinum, MapType mapType) {
  std::array<int32_t, 4> times{};
  for (int medal = 0; medal < 4; ++medal) {
    // Multiplied as double because a float holds whole milliseconds exactly only up to 16777216.
    const double factor = static_cast<double>(Engine::medalsMultiplier[static_cast<int>(mapType)][medal]);
    times[static_cast<size_t>(medal)] =
        static_cast<int32_t>(engine::RoundHalfEvenToInt(static_cast<double>(platinum) * factor));
  }
  return times;
}

}  // namespace vk::game
