#pragma once
// Rounding used wherever a float becomes a whole number or fixed decimals (clock, scores, speed text,
// ghost time scale): halves go to the even neighbour, so 62.5 -> 62 and 63.5 -> 64.

#include <cstdint>

namespace vk::engine {

double RoundHalfEven(double value);
int64_t RoundHalfEvenToInt(double value);
// value rounded half to even at `decimals` digits after the point (decimals >= 0).
double RoundHalfEvenDecimals(double value, int decimals);

}  // namespace vk::engine
