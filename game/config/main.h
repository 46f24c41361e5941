#pragma once
// Screen points to positions on the UI's reference canvas of 1920 x 1080 units.

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"

namespace vk::game {

class Main {
 public:
  static constexpr float canvasWidth = 1920.0f;
  static constexpr float canvasHeight = 1080.0f;

  // The main camera's aspect ratio divided by 16:9.
  static float RatioAs16x9(float aspect) { return aspect / 1.777778f; }

  // Screen point (pixels, origin bottom left) to a canvas position relative to the canvas centre, for a
  // canvas that keeps 1080 units of height on screens at least 16:9 wide and 1920 of width on narrower ones.
  static engine::Vector3 ScreenToCanvasPosition(engine::Vector2 point);
  static engine::Vector3 ScreenToCanvasPosition(engine::Vector2 point, float screenWidth, float screenHeight);

  // The canvas matches its width instead of its height on screens narrower than 16:9.
  static bool CanvasMatchesWidth(float aspect) { return RatioAs16x9(aspect) < 1.0f; }
};

}  // namespace vk::game
