#pragma once

namespace vk::game {

// What the motor behaviours read of the car's pedals.
class ICarPedalsHolder {
 public:
  virtual ~ICarPedalsHolder() = default;
  // Seconds the gas has been held in the current press; 0 while it is up.
  virtual float GasPressedTime() const = 0;
  // Nothing sets it: always throws std::logic_error("not supported").
  virtual void SetGasPressedTime(float seconds);
  virtual bool GasPressed() const = 0;
};

}  // namespace vk::game
