#pragma once
// Where content sits inside a rectangle (texts, grid layouts).

namespace vk::engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom (measured downwards from the top edge).
constexpr float VerticalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace vk::engine
