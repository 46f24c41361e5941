#include "game/ghost/ghost_step_table.h"

#include <cmath>
#include <algorithm>
#include <numeric>

#include "game/config/engine.h"

namespace vk::game {
namespace {

// Half to even at five decimals, in single precision (the default rounding mode rounds ties to even).
float RoundFive(float value) { return std::nearbyint(value * 100000.0f) / 100000.0f; }

}  // namespace

GhostStepTable GhostStepTable::UpdateDelays(float timeScale, Preference::CarGhost option, MapType mapType) {
  float t = timeScale;
  if (option == Preference::CarGhost::Silver || option == Preference::CarGhost::Gold) {
    int medal = static_cast<int>(option) - 2;  // Silver 1, Gold 2
    t *= Engine::medalsMultiplier[static_cast<int>(mapType)][medal];
  }
  return ForTimeScale(t);
}

GhostStepTable GhostStepTable::ForTimeScale(float t) {
  GhostStepTable table;
  if (t == 1.0f) return table;
  const float s = t * 10.0f;
  const float w = std::trunc(s);
  const float b = RoundFive(w - s + 1.0f);  // one minus the fractional part of s
  // The smallest power of ten that makes b whole; b has at most five decimals.
  float c = b;
  int64_t p = 1;
  while (c != std::trunc(c) && p < 100000) {
    c *= 10.0f;
    p *= 10;
  }
  const int64_t d = static_cast<int64_t>(std::trunc(c));
  const int64_t divisor = std::gcd(p, d);
  const int64_t length = std::clamp<int64_t>(p / (divisor == 0 ? 1 : divisor), 1, maxEntries);
  const int whole = static_cast<int>(w);
  float a = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    const float h = RoundFive(b + a);
    const int entry = h >= 1.0f ? whole : whole + 1;
    table.updateDelays[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(entry, 1, 255));
    a = h >= 1.0f ? h - 1.0f : h;
  }
  table.updateDelaysAmount = static_cast<uint8_t>(length);
  return table;
}

}  // namespace vk::game
