#pragma once
// The engine's named axes the driving controls read (defined in the player's input mapping).
// "Horizontal" runs from -1 (left) to +1 (right); triggers and pedals read positive when pressed. On a
// controller "BrakePedal" is the handbrake button; on a steering wheel it is the brake pedal.

namespace vk::game {

struct InputAxes {
  static constexpr const char* horizontal = "Horizontal";
  static constexpr const char* vertical = "Vertical";
  static constexpr const char* rightTrigger = "RT";
  static constexpr const char* leftTrigger = "LT";
  static constexpr const char* brakePedal = "BrakePedal";
  static constexpr const char* handBrakePedal = "HandBrakePedal";
};

}  // namespace vk::game
