#pragma once
// Collision layers of the car. Every ray the car casts uses exceptCar so it never hits the car itself.

namespace vk::game {

struct Layer {
  struct Index {
    static constexpr int car = 10;
  };
  static constexpr int car = 1 << Index::car;
  static constexpr int exceptCar = ~car;
};

}  // namespace vk::game
