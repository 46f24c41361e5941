#pragma once
// The race's own pictures, drawn once in code: the five medal images of the summary (none, bronze,
// silver, gold, platinum), a round speedometer dial ring and the minimap's car marker.

#include <memory>

#include "engine/render/color.h"

namespace vk::engine {
class GameObject;
class Image;
class Sprite;
}  // namespace vk::engine

namespace vk::game {

class RaceSprites {
 public:
  static constexpr int medalCount = 5;

  // 0 is the empty place of a run without a medal; 1 to 4 bronze to platinum.
  static std::shared_ptr<engine::Sprite> Medal(int medal);
  static engine::Color MedalColor(int medal);
  static const char* MedalName(int medal);
  // A thin ring for the speedometer's dial.
  static std::shared_ptr<engine::Sprite> Ring();
  // An arrow pointing up: the car on the minimap.
  static std::shared_ptr<engine::Sprite> Marker();

  // The rounded, see-through dark backing of the display's pieces, on `object`.
  static engine::Image& Backing(engine::GameObject& object, float alpha = 0.62f);
};

}  // namespace vk::game
