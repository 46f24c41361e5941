/*
 * A plain value type for colours, with constexpr arithmetic that works on each channel separately
 * and does not clamp. Limits to [0, 1] are applied only to the interpolation factor and in the
 * conversion to bytes, so bright emission values survive sums and products.
 */
#pragma once
// Linear RGBA colour with channels in [0, 1] (values above 1 are allowed for emission).

#include <cstdint>

#include "engine/core/math_utils.h"

namespace vk::engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  // 8-bit channels (0..255) to 0..1.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // A plain division: no gamma curve is applied to the bytes.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Interpolation with t clamped to [0, 1].
  static constexpr Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // The channel rounded to 0..255 after clamping to [0, 1].
  static uint8_t ToByte(float channel) {
    // Adding 0.5 before the cast, which truncates, rounds to nearest: 0.5 becomes 128.0 and so
    // 128, and 1 becomes 255.5 and so 255.
    return static_cast<uint8_t>(Mathf::Clamp01(channel) * 255.0f + 0.5f);
  }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Alpha is scaled too; follow with WithAlpha to keep the old one.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace vk::engine
