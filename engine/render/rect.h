#pragma once
// An axis-aligned rectangle: the corner with the smallest coordinates and a size (viewports, UI rects).

#include <algorithm>

#include "engine/core/vector2.h"

namespace vk::engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side, excluded on the high side, so neighbouring rects never both hold a point.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace vk::engine
