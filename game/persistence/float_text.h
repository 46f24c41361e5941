#pragma once
// Text form of floating-point numbers in the text data format. Numbers are written with the fewest
// significant digits that read back to the same value (so every single-precision value survives a round
// trip), in plain form, or in exponent form ("1.5E-05", "1.6777216E+07") for magnitudes from 10^7 up
// (10^15 for doubles) or below 10^-4. Infinities and NaN are written as "Infinity", "-Infinity", "NaN".

#include <string>

#include "game/persistence/culture.h"

namespace vk::game {

class FloatText {
 public:
  static void Append(std::string& out, float value, Culture culture = Culture::Invariant());
  static void Append(std::string& out, double value, Culture culture = Culture::Invariant());
  static std::string Format(float value, Culture culture = Culture::Invariant());
  static std::string Format(double value, Culture culture = Culture::Invariant());
};

}  // namespace vk::game
