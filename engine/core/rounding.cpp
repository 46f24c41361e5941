#include "engine/core/rounding.h"

#include <cmath>

namespace vk::engine {

double RoundHalfEven(double value) {
  // Written out rather than std::nearbyint so the result never depends on the FPU rounding mode.
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1.0;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

int64_t RoundHalfEvenToInt(double value) { return static_cast<int64_t>(RoundHalfEven(value)); }

double RoundHalfEvenDecimals(double value, int decimals) {
  if (!std::isfinite(value) || decimals < 0) return value;
  // Scale, round, unscale: a tie is decided on the scaled binary value, as the stored data expects.
  double scale = std::pow(10.0, decimals);
  return RoundHalfEven(value * scale) / scale;
}

}  // namespace vk::engine
