/*
 * Turns a pixel into a fraction of the screen, centres it on zero and scales it to canvas units.
 */
#include "game/config/main.h"

#include <algorithm>

#include "engine/core/screen.h"

namespace vk::game {

engine::Vector3 Main::ScreenToCanvasPosition(engine::Vector2 point) {
  return ScreenToCanvasPosition(point, static_cast<float>(engine::Screen::Width()),
                                static_cast<float>(engine::Screen::Height()));
}

engine::Vector3 Main::ScreenToCanvasPosition(engine::Vector2 point, float screenWidth, float screenHeight) {
  // At 1024 x 768 r is 0.75, so x spans -960 to 960 and y spans -720 to 720.
  float r = RatioAs16x9(screenWidth / screenHeight);
  float vx = point.x / screenWidth;
  float vy = point.y / screenHeight;
  return {std::max(r, 1.0f) * (vx - 0.5f) * canvasWidth, (vy - 0.5f) * canvasHeight / std::min(r, 1.0f), 0.0f};
}

}  // namespace vk::game
