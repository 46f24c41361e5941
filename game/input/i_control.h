#pragma once
// The driver's input as the race reads it once per frame: call Refresh, then read the values.

namespace vk::game {

class IControl {
 public:
  virtual ~IControl() = default;
  // The car should steer through the assisted filter (every device but a steering wheel).
  virtual bool Assistance() const = 0;
  virtual bool Gas() const = 0;
  virtual bool Brake() const = 0;
  virtual bool HandBrake() const = 0;
  // -1 full left to +1 full right.
  virtual float WheelRotation() const = 0;
  virtual void Refresh() = 0;
};

}  // namespace vk::game
