#pragma once
// Collision and render layers of the map scenes (the car has its own, Layer::Index::car). Barriers have
// their own layer so the car's collision rays and the cameras can tell them from the ground.

namespace vk::game {

struct MapLayer {
  static constexpr int road = 8;
  static constexpr int terrain = 9;
  static constexpr int barrier = 11;
  static constexpr int scenery = 12;
};

}  // namespace vk::game
