#pragma once
// Sample ghost files for the tests: deterministic values that include the floats a careless writer
// would change (-0, subnormals, a NaN with a payload, the largest float).

#include <bit>
#include <cstdint>
#include <string>

#include "game/ghost/ghost_file.h"

namespace vk::game::testing {

inline GhostFile MakeGhost(int samples, uint32_t seed = 1) {
  GhostFile file;
  file.timeScale = 1.0f;
  file.speedScale = 2.67f;
  file.car.id = "car_82";
  file.car.upgrade = 1;
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int k = 0; k < samples; ++k) {
    GhostData d;
    float* fields[] = {&d.posX, &d.posY, &d.posZ, &d.rotX, &d.rotY, &d.rotZ, &d.rotW, &d.wheelY};
    for (float* field : fields) *field = static_cast<float>(static_cast<int32_t>(next() % 200000) - 100000) / 37.0f;
    if (k == 1) {
      d.posX = -0.0f;
      d.posY = std::bit_cast<float>(0x00000001u);  // smallest subnormal
      d.posZ = std::bit_cast<float>(0x7FC01234u);  // NaN with a payload
      d.wheelY = 3.4028235e38f;
    }
    file.route.push_back(d);
  }
  return file;
}

// Equality of every float by its bits, so that NaN and -0 count.
inline bool SameBits(const GhostFile& a, const GhostFile& b) {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  if (bits(a.timeScale) != bits(b.timeScale) || bits(a.speedScale) != bits(b.speedScale) || !(a.car == b.car) ||
      a.route.size() != b.route.size()) {
    return false;
  }
  for (size_t i = 0; i < a.route.size(); ++i) {
    const GhostData& x = a.route[i];
    const GhostData& y = b.route[i];
    const float xs[] = {x.posX, x.posY, x.posZ, x.rotX, x.rotY, x.rotZ, x.rotW, x.wheelY};
    const float ys[] = {y.posX, y.posY, y.posZ, y.rotX, y.rotY, y.rotZ, y.rotW, y.wheelY};
    for (int k = 0; k < 8; ++k) {
      if (bits(xs[k]) != bits(ys[k])) return false;
    }
  }
  return true;
}

}  // namespace vk::game::testing
